#pragma once
// Train catalogue slots, train runtime objects with their eleven optional parts and path, the
// clocks, the train value table, lines and their stop entries.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gamemem/chained_hash.h"
#include "gamemem/game_root.h"
#include "gamemem/slot_table.h"

namespace gamemem {

struct CatalogueSlot {
    std::uint64_t id = 0;
    std::string name{};
    std::optional<std::uint64_t> nameCapacity{};  // natural capacity when absent
    std::uint32_t catalogueMode = 0;
};

struct TrainPosition {
    std::uint64_t track = 0;
    double fraction = 0;
    std::int8_t direction = 1;
};

// Part 2: the train's motion; its presence makes the train live.
struct TrainMotion {
    TrainPosition position{};
    double speed = 0;
    std::uint64_t activity6 = 0;  // non-zero selects activity 6
    std::uint64_t timeA = 0;
    std::uint8_t activity5 = 0;  // non-zero selects activity 5
};

struct TrainPart7 {
    std::uint64_t timeC = 0;
    std::array<std::uint32_t, 4> inputs{};
};

struct TrainLineRef {
    std::uint64_t line = 0;
    std::int32_t stopIndex = 0;
};

struct TrainDetailRef {
    std::uint64_t ref = 0;
    std::uint64_t refValue = 0;
    std::int32_t refIndex = 0;
};

struct TrainPath {
    std::vector<std::uint64_t> tracks{};
    std::uint64_t spareCapacity = 0;  // unused ids after the end
};

struct TrainObject {
    std::uint64_t id = 0;
    std::optional<std::uint32_t> activityCode{};
    std::optional<TrainPosition> part0{};
    std::optional<TrainPosition> part1{};
    std::optional<TrainMotion> part2{};
    std::optional<std::uint64_t> part3TimeB{};
    bool part4 = false;
    bool part5 = false;
    bool part6 = false;
    std::optional<TrainPart7> part7{};
    std::optional<TrainLineRef> part8{};
    std::optional<TrainDetailRef> part9{};
    bool part10 = false;
    std::optional<TrainPath> path{};  // present: the path byte is 1
};

struct StopEntry {
    std::uint64_t track = 0;
    std::int32_t firstTime = 0;
    std::int32_t secondTime = 0;
    std::uint64_t place = 0;
};

struct LineSlot {
    std::uint64_t id = 0;
    std::string name{};
    std::uint32_t kind = 0;
    std::vector<StopEntry> stops{};
};

struct TrainValue {
    std::uint64_t train = 0;
    std::int32_t value = 0;
};

void encodeCatalogueSlot(AddressSpace& space, const CatalogueSlot& train,
                         std::span<std::uint8_t> slot);
void encodeTrainObject(AddressSpace& space, const TrainObject& train,
                       std::span<std::uint8_t> object);
void encodeLineSlot(AddressSpace& space, const LineSlot& line, std::span<std::uint8_t> slot);
Bytes encodeStopEntries(std::span<const StopEntry> stops);
// The path's track ids as the game keeps them, for a train object's path range.
Bytes encodePathIds(std::span<const std::uint64_t> tracks);
void storePosition(std::span<std::uint8_t> object, std::uint64_t offset,
                   const TrainPosition& position);

BuiltSlotTable writeTrainCatalogue(AddressSpace& space, const GameRootObjects& root,
                                   std::span<const CatalogueSlot> trains,
                                   const SlotTableShape& shape = {});
BuiltSlotTable writeTrainObjects(AddressSpace& space, const GameRootObjects& root,
                                 std::span<const TrainObject> trains,
                                 const SlotTableShape& shape = {});
BuiltSlotTable writeLineTable(AddressSpace& space, const GameRootObjects& root,
                              std::span<const LineSlot> lines, const SlotTableShape& shape = {});

void writeClocks(AddressSpace& space, const GameRootObjects& root, std::uint64_t wallClock,
                 std::uint64_t gameClock);

// Allocates the object that holds the value table, points runtimeState at it and fills the
// table; chains end at the end marker, as in the game's own table.
BuiltChainedHash writeTrainValueTable(AddressSpace& space, const GameRootObjects& root,
                                      std::span<const TrainValue> values,
                                      std::uint64_t bucketCount);

}  // namespace gamemem
