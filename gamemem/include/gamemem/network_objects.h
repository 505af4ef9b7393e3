/*
 * Describes track, station, station-name and signal slots as plain structs and declares routines
 * that turn them into the game's slot bytes. The encode functions store each field at its offset
 * in a slot span that the caller provides. They use the address space for anything kept outside
 * the slot, such as heap-form strings. The write functions place a whole list as a slot table
 * shaped by a SlotTableShape and answer the BuiltSlotTable.
 */
#pragma once
// Track, station, station-name and signal slots and the tables below networkTables that hold them.
// Descriptions carry raw field values: nothing is checked, so tests can write invalid objects.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gamemem/game_root.h"
#include "gamemem/slot_table.h"

namespace gamemem {

struct MapPoint {
    double x = 0;
    double y = 0;
};

// These are the values for a track's uint8 namingMode byte, but since the field is a plain uint8 a
// test can still store any other number.
enum PlatformNaming : std::uint8_t {
    kPlatformOwnName = 0,
    kPlatformNumbered = 1,
    kPlatformUnnamed = 2,
};

struct TrackSlot {
    std::uint64_t id = 0;
    std::uint64_t linkA = 0;
    std::uint64_t linkB = 0;
    MapPoint map{};
    float speed = 0;
    float limitOverride = 0;
    std::uint32_t platformIndex = 0;
    std::string platformName{};
    // Defaults to kPlatformUnnamed (2) rather than 0, the value of kPlatformOwnName.
    std::uint8_t namingMode = kPlatformUnnamed;
    std::uint64_t stationId = 0;
    std::vector<MapPoint> polyline{};  // empty: both bounds 0
};

enum StationNaming : std::uint8_t {
    kStationOwnName = 0,
    kStationNameTable = 1,
};

struct StationSlot {
    std::uint64_t id = 0;
    std::string name{};
    std::uint8_t nameMode = kStationOwnName;
};

struct StationNameSlot {
    std::uint64_t id = 0;
    std::string name{};
};

struct SignalSlot {
    std::uint64_t id = 0;
    std::uint32_t kind = 0;
    std::uint64_t textureSetId = 0;
    std::uint64_t track = 0;
    double fraction = 0;
    // Written as an int8 at its layout offset, and defaults to 1 rather than 0.
    std::int8_t direction = 1;
};

// Each field lands at its layout offset within slot, and a slot too short to hold a field's end
// makes store throw std::out_of_range.
void encodeTrackSlot(AddressSpace& space, const TrackSlot& track, std::span<std::uint8_t> slot);
void encodeStationSlot(AddressSpace& space, const StationSlot& station,
                       std::span<std::uint8_t> slot);
void encodeStationNameSlot(AddressSpace& space, const StationNameSlot& name,
                           std::span<std::uint8_t> slot);
void encodeSignalSlot(AddressSpace& space, const SignalSlot& signal, std::span<std::uint8_t> slot);

// Takes root to reach the network tables, and shape falls back to a default-constructed
// SlotTableShape when omitted.
BuiltSlotTable writeTrackTable(AddressSpace& space, const GameRootObjects& root,
                               std::span<const TrackSlot> tracks, const SlotTableShape& shape = {});
BuiltSlotTable writeStationTable(AddressSpace& space, const GameRootObjects& root,
                                 std::span<const StationSlot> stations,
                                 const SlotTableShape& shape = {});
BuiltSlotTable writeStationNameTable(AddressSpace& space, const GameRootObjects& root,
                                     std::span<const StationNameSlot> names,
                                     const SlotTableShape& shape = {});
BuiltSlotTable writeSignalTable(AddressSpace& space, const GameRootObjects& root,
                                std::span<const SignalSlot> signals,
                                const SlotTableShape& shape = {});

}  // namespace gamemem
