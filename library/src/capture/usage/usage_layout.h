#pragma once

// The simulator's writer (gamemem/layout) describes this same layout on its own, on purpose:
// two independent descriptions let the tests catch an offset misread on either side, so the
// two share field names but never code.
//
// Where the game keeps the track spans its trains reserve and occupy, for the one supported
// build.

#include <cstddef>
#include <cstdint>

namespace halvorne::usage_layout {

// Relative to GameRoot::runtimeState.
inline constexpr std::uint64_t kOccupations = 0x2C8;
inline constexpr std::uint64_t kReservations = 0xDE8;  // first of the swiss table headers
inline constexpr std::uint64_t kReservationStride = 0x88;
inline constexpr std::uint64_t kReservationTableCount = 16;

// A slot of a reservation table: the track, then the track's array of entries.
namespace reservation_slot {
inline constexpr std::size_t kTrack = 0x00;
inline constexpr std::size_t kEntriesBegin = 0x08;
inline constexpr std::uint64_t kSize = 32;
}  // namespace reservation_slot

// A reservation entry: the train, a word not read, the two fractions.
namespace reservation_entry {
inline constexpr std::size_t kFirstFraction = 0x10;  // then the second
inline constexpr std::uint64_t kSize = 32;
}  // namespace reservation_entry

namespace occupation_container {
inline constexpr std::size_t kKeysBegin = 0x00;
inline constexpr std::size_t kEntriesBegin = 0x18;
inline constexpr std::size_t kBuckets = 0x38;
inline constexpr std::size_t kBucketCount = 0x40;  // uint32
inline constexpr std::size_t kHeaderSize = 80;
}  // namespace occupation_container

// A node of the occupation chains: the track, the track's array of entries, the next node.
namespace occupation_node {
inline constexpr std::size_t kTrack = 0x00;
inline constexpr std::size_t kEntriesBegin = 0x08;
inline constexpr std::size_t kNext = 0x20;
inline constexpr std::size_t kSize = 40;
}  // namespace occupation_node

// An occupation entry: the train, the two fractions, a word not read.
namespace occupation_entry {
inline constexpr std::size_t kFirstFraction = 0x08;  // then the second
inline constexpr std::uint64_t kSize = 32;
}  // namespace occupation_entry

}  // namespace halvorne::usage_layout
