#pragma once
// The 16 reservation sub-tables and the occupation container below runtimeState.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gamemem/array_range.h"
#include "gamemem/game_id.h"
#include "gamemem/game_root.h"
#include "gamemem/swiss_table.h"

namespace gamemem {

// A stretch of a track held by a train, as two fractions in any order.
struct HeldSpan {
    std::uint64_t train = 0;
    double first = 0;
    double second = 0;
};

struct TrackReservations {
    std::uint64_t track = 0;
    std::vector<HeldSpan> entries{};
    std::uint64_t spareEntries = 0;  // unused capacity after the entries
};

// Key/entry pair of the occupation container's parallel arrays; track 0 marks a hole whose
// entry the game leaves as it was.
struct KeyedOccupation {
    std::uint64_t track = 0;
    HeldSpan entry{};
};

struct TrackOccupations {
    std::uint64_t track = 0;
    std::vector<HeldSpan> entries{};
};

struct OccupationContainer {
    std::vector<KeyedOccupation> keyed{};
    std::vector<TrackOccupations> chained{};  // nodes, bucket by track id
    std::uint32_t bucketCount = 1;
};

struct BuiltOccupations {
    ArrayRange keys{};
    ArrayRange entries{};
    std::uint64_t buckets = 0;
    std::vector<std::uint64_t> nodeAddresses{};  // in the order of chained
};

Bytes encodeReservationEntries(std::span<const HeldSpan> entries);
Bytes encodeOccupationEntries(std::span<const HeldSpan> entries);

// Address of sub-table k's header.
std::uint64_t reservationHeaderAddress(const GameRootObjects& root, unsigned k);

// Fills sub-table k (0..15) with one slot per track and writes its header.
BuiltSwissTable writeReservationTable(AddressSpace& space, const GameRootObjects& root, unsigned k,
                                      std::span<const TrackReservations> tracks,
                                      std::optional<std::uint64_t> capacity = std::nullopt);

// Spreads the tracks over the sub-tables by slot number modulo 16; sub-tables left without
// tracks get an all-zero header. Answers the 16 tables (empty ones with a zero header).
std::array<BuiltSwissTable, 16> writeReservations(AddressSpace& space, const GameRootObjects& root,
                                                  std::span<const TrackReservations> tracks);

BuiltOccupations writeOccupations(AddressSpace& space, const GameRootObjects& root,
                                  const OccupationContainer& container);

}  // namespace gamemem
