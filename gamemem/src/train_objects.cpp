/*
 * Encodes train data in the game's layouts. Catalogue entries, lines with their stop lists, and
 * train runtime objects go into slot tables. Clocks go straight into the runtime state, and
 * per-train values go into a chained hash reached through an owner object. A train object is a
 * fixed-size record with numbered optional parts, each flagged by a presence byte; a part's data
 * is written only when the part is present. Encoders allocate strings and arrays in the space as
 * they run, so every write grows the space.
 */
#include "gamemem/train_objects.h"

#include "gamemem/array_range.h"
#include "gamemem/game_string.h"
#include "gamemem/layout/containers.h"
#include "gamemem/layout/root.h"
#include "gamemem/layout/trains.h"

namespace gamemem {

namespace {

namespace obj = layout::train_object;

// Part indexes 0 to 10 select the presence byte's offset from obj::partPresence.
void markPresent(std::span<std::uint8_t> object, std::size_t part, bool present) {
    store<std::uint8_t>(object, obj::partPresence[part], present ? 1 : 0);
}

}  // namespace

// offset is where the position starts inside the object; track, fraction and direction sit at
// fixed offsets from it.
void storePosition(std::span<std::uint8_t> object, std::uint64_t offset,
                   const TrainPosition& position) {
    store(object, offset + layout::position::track, position.track);
    store(object, offset + layout::position::fraction, position.fraction);
    store(object, offset + layout::position::direction, position.direction);
}

// Each path step is stored as one 8-byte track id, in order.
Bytes encodePathIds(std::span<const std::uint64_t> tracks) {
    Bytes bytes(tracks.size() * 8);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        store(std::span<std::uint8_t>(bytes), i * 8, tracks[i]);
    }
    return bytes;
}

void encodeCatalogueSlot(AddressSpace& space, const CatalogueSlot& train,
                         std::span<std::uint8_t> slot) {
    namespace f = layout::catalogue_slot;
    store(slot, f::id, train.id);
    // An explicit nameCapacity can force the inline or the heap form of the name. When it equals
    // the short capacity, a long name is truncated inline.
    storeBytes(slot, f::name, narrowString(space, train.name, train.nameCapacity));
    store(slot, f::catalogueMode, train.catalogueMode);
}

void encodeTrainObject(AddressSpace& space, const TrainObject& train,
                       std::span<std::uint8_t> object) {
    store(object, obj::id, train.id);
    // Without an activity code, neither the code nor its presence byte is written, so both keep
    // whatever the slot held.
    if (train.activityCode) {
        store(object, obj::activityCode, *train.activityCode);
        store<std::uint8_t>(object, obj::activityCodePresent, 1);
    }
    // Every part's presence byte is written as 0 or 1, but a part's data fields are written only
    // when that part is present.
    markPresent(object, 0, train.part0.has_value());
    if (train.part0) storePosition(object, obj::part0Position, *train.part0);
    markPresent(object, 1, train.part1.has_value());
    if (train.part1) storePosition(object, obj::part1Position, *train.part1);
    markPresent(object, 2, train.part2.has_value());
    if (train.part2) {
        storePosition(object, obj::part2Position, train.part2->position);
        store(object, obj::speed, train.part2->speed);
        store(object, obj::selectsActivity6, train.part2->activity6);
        store(object, obj::timeA, train.part2->timeA);
        store(object, obj::selectsActivity5, train.part2->activity5);
    }
    markPresent(object, 3, train.part3TimeB.has_value());
    if (train.part3TimeB) store(object, obj::timeB, *train.part3TimeB);
    // Parts 4, 5, 6 and 10 carry no data of their own, only a presence flag.
    markPresent(object, 4, train.part4);
    markPresent(object, 5, train.part5);
    markPresent(object, 6, train.part6);
    markPresent(object, 7, train.part7.has_value());
    if (train.part7) {
        store(object, obj::timeC, train.part7->timeC);
        // Inputs are stored 4 bytes apart, starting at part7Inputs, one per element.
        for (std::size_t i = 0; i < train.part7->inputs.size(); ++i) {
            store(object, obj::part7Inputs + 4 * i, train.part7->inputs[i]);
        }
    }
    markPresent(object, 8, train.part8.has_value());
    if (train.part8) {
        store(object, obj::lineRef, train.part8->line);
        store(object, obj::stopIndex, train.part8->stopIndex);
    }
    markPresent(object, 9, train.part9.has_value());
    if (train.part9) {
        store(object, obj::detailRef, train.part9->ref);
        store(object, obj::detailRefValue, train.part9->refValue);
        store(object, obj::detailRefIndex, train.part9->refIndex);
    }
    markPresent(object, 10, train.part10);
    // The path has no part index; its own flag byte is set only when a path exists.
    if (train.path) {
        store<std::uint8_t>(object, obj::pathPresent, 1);
        // spareCapacity counts ids, so the factor of 8 turns it into bytes of extra array
        // capacity.
        const ArrayRange path =
            placeArray(space, encodePathIds(train.path->tracks), train.path->spareCapacity * 8);
        path.storeInto(object, obj::pathBegin);
    }
}

// Each stop is a fixed-size record at offset i × entrySize.
Bytes encodeStopEntries(std::span<const StopEntry> stops) {
    namespace f = layout::stop_entry;
    Bytes bytes(stops.size() * f::entrySize);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const std::span<std::uint8_t> entry(bytes.data() + i * f::entrySize, f::entrySize);
        store(entry, f::track, stops[i].track);
        store(entry, f::firstTime, stops[i].firstTime);
        store(entry, f::secondTime, stops[i].secondTime);
        store(entry, f::place, stops[i].place);
    }
    return bytes;
}

void encodeLineSlot(AddressSpace& space, const LineSlot& line, std::span<std::uint8_t> slot) {
    namespace f = layout::line_slot;
    store(slot, f::id, line.id);
    storeBytes(slot, f::name, narrowString(space, line.name));
    store(slot, f::kind, line.kind);
    // The stop array is placed first, and its range is then written into the slot at stopsBegin.
    placeArray(space, encodeStopEntries(line.stops)).storeInto(slot, f::stopsBegin);
}

BuiltSlotTable writeTrainCatalogue(AddressSpace& space, const GameRootObjects& root,
                                   std::span<const CatalogueSlot> trains,
                                   const SlotTableShape& shape) {
    return placeSlotTable(space, root.networkTables + layout::network_tables::trainCatalogueTable,
                          layout::catalogue_slot::slotSize, shape, trains, encodeCatalogueSlot);
}

BuiltSlotTable writeTrainObjects(AddressSpace& space, const GameRootObjects& root,
                                 std::span<const TrainObject> trains, const SlotTableShape& shape) {
    // Unlike the other tables, the train objects' table field lies in the runtime state object,
    // not in the network tables.
    return placeSlotTable(space, root.runtimeState + layout::runtime_state::trainRuntimeTable,
                          obj::objectSize, shape, trains, encodeTrainObject);
}

BuiltSlotTable writeLineTable(AddressSpace& space, const GameRootObjects& root,
                              std::span<const LineSlot> lines, const SlotTableShape& shape) {
    return placeSlotTable(space, root.networkTables + layout::network_tables::lineTable,
                          layout::line_slot::slotSize, shape, lines, encodeLineSlot);
}

// Both clocks are plain 64-bit values in the runtime state.
void writeClocks(AddressSpace& space, const GameRootObjects& root, std::uint64_t wallClock,
                 std::uint64_t gameClock) {
    space.writeValue(root.runtimeState + layout::runtime_state::wallClock, wallClock);
    space.writeValue(root.runtimeState + layout::runtime_state::gameClock, gameClock);
}

BuiltChainedHash writeTrainValueTable(AddressSpace& space, const GameRootObjects& root,
                                      std::span<const TrainValue> values,
                                      std::uint64_t bucketCount) {
    namespace node = layout::train_value_node;
    std::vector<Bytes> nodes;
    nodes.reserve(values.size());
    for (const TrainValue& value : values) {
        Bytes bytes(node::size);
        store(std::span<std::uint8_t>(bytes), node::key, value.train);
        store(std::span<std::uint8_t>(bytes), node::value, value.value);
        nodes.push_back(std::move(bytes));
    }
    // Chains end with ChainEnd::EndMarker here, unlike the texture catalogue, which keeps the
    // default.
    const BuiltChainedHash table = buildChainedHash(space,
                                                    {.nodeSize = node::size,
                                                     .nextOffset = node::next,
                                                     .bucketCount = bucketCount,
                                                     .chainEnd = ChainEnd::EndMarker},
                                                    nodes);
    // Only the bucket pointer and the bucket count are written into the owner's table field; the
    // nodes stay where buildChainedHash placed them.
    const std::uint64_t owner = space.allocate(layout::train_value_owner::objectSize);
    space.writeValue(owner + layout::train_value_owner::table + layout::chained_hash::buckets,
                     table.buckets);
    space.writeValue(owner + layout::train_value_owner::table + layout::chained_hash::bucketCount,
                     table.bucketCount);
    // The owner becomes reachable only once its address is stored in the runtime state.
    space.writeValue(root.runtimeState + layout::runtime_state::trainValueOwner, owner);
    return table;
}

}  // namespace gamemem
