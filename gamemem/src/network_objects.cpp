/*
 * Encodes the rail network's tracks, stations, station names and signals into the game's slot
 * layouts. Each encode function writes one record's fields into a slot span at the layout offsets,
 * allocating any string storage and track polylines in the space as it goes. Each write*Table
 * function passes its encoder to placeSlotTable, together with the slot size and the address of
 * the table's field inside the network-tables object. The root from buildGameRoot must therefore
 * exist first.
 */
#include "gamemem/network_objects.h"

#include "gamemem/array_range.h"
#include "gamemem/game_string.h"
#include "gamemem/layout/network.h"
#include "gamemem/layout/root.h"

namespace gamemem {

namespace {

// Points are packed polyline_point::size bytes apart, with x and y at their offsets inside each
// point. The packed bytes are then placed as one array.
ArrayRange placePolyline(AddressSpace& space, std::span<const MapPoint> points) {
    Bytes bytes(points.size() * layout::polyline_point::size);
    for (std::size_t i = 0; i < points.size(); ++i) {
        store(std::span<std::uint8_t>(bytes),
              i * layout::polyline_point::size + layout::polyline_point::x, points[i].x);
        store(std::span<std::uint8_t>(bytes),
              i * layout::polyline_point::size + layout::polyline_point::y, points[i].y);
    }
    return placeArray(space, bytes);
}

}  // namespace

// The platform name's string object is copied into the slot. The polyline array's begin and end
// addresses are stored as two separate fields.
void encodeTrackSlot(AddressSpace& space, const TrackSlot& track, std::span<std::uint8_t> slot) {
    namespace f = layout::track_slot;
    store(slot, f::id, track.id);
    store(slot, f::linkA, track.linkA);
    store(slot, f::linkB, track.linkB);
    store(slot, f::mapX, track.map.x);
    store(slot, f::mapY, track.map.y);
    store(slot, f::speed, track.speed);
    store(slot, f::limitOverride, track.limitOverride);
    store(slot, f::platformIndex, track.platformIndex);
    // A long platform name gets its own storage first; the string object copied into the slot
    // holds that storage's address.
    storeBytes(slot, f::platformName, narrowString(space, track.platformName));
    store(slot, f::namingMode, track.namingMode);
    store(slot, f::stationId, track.stationId);
    const ArrayRange polyline = placePolyline(space, track.polyline);
    store(slot, f::polylineBegin, polyline.begin);
    store(slot, f::polylineEnd, polyline.end);
}

void encodeStationSlot(AddressSpace& space, const StationSlot& station,
                       std::span<std::uint8_t> slot) {
    namespace f = layout::station_slot;
    store(slot, f::id, station.id);
    storeBytes(slot, f::name, narrowString(space, station.name));
    store(slot, f::nameMode, station.nameMode);
}

void encodeStationNameSlot(AddressSpace& space, const StationNameSlot& name,
                           std::span<std::uint8_t> slot) {
    namespace f = layout::station_name_slot;
    store(slot, f::id, name.id);
    storeBytes(slot, f::name, narrowString(space, name.name));
}

// Signals hold no strings or arrays, so nothing is allocated and the space parameter goes unused.
void encodeSignalSlot(AddressSpace&, const SignalSlot& signal, std::span<std::uint8_t> slot) {
    namespace f = layout::signal_slot;
    store(slot, f::id, signal.id);
    store(slot, f::kind, signal.kind);
    store(slot, f::textureSetId, signal.textureSetId);
    store(slot, f::track, signal.track);
    store(slot, f::fraction, signal.fraction);
    store(slot, f::direction, signal.direction);
}

BuiltSlotTable writeTrackTable(AddressSpace& space, const GameRootObjects& root,
                               std::span<const TrackSlot> tracks, const SlotTableShape& shape) {
    // The table writers differ only in header field, slot size, record type and encoder; the three
    // below follow the same pattern.
    return placeSlotTable(space, root.networkTables + layout::network_tables::trackTable,
                          layout::track_slot::slotSize, shape, tracks, encodeTrackSlot);
}

BuiltSlotTable writeStationTable(AddressSpace& space, const GameRootObjects& root,
                                 std::span<const StationSlot> stations,
                                 const SlotTableShape& shape) {
    return placeSlotTable(space, root.networkTables + layout::network_tables::stationTable,
                          layout::station_slot::slotSize, shape, stations, encodeStationSlot);
}

BuiltSlotTable writeStationNameTable(AddressSpace& space, const GameRootObjects& root,
                                     std::span<const StationNameSlot> names,
                                     const SlotTableShape& shape) {
    return placeSlotTable(space, root.networkTables + layout::network_tables::stationNameTable,
                          layout::station_name_slot::slotSize, shape, names, encodeStationNameSlot);
}

BuiltSlotTable writeSignalTable(AddressSpace& space, const GameRootObjects& root,
                                std::span<const SignalSlot> signals, const SlotTableShape& shape) {
    return placeSlotTable(space, root.networkTables + layout::network_tables::signalTable,
                          layout::signal_slot::slotSize, shape, signals, encodeSignalSlot);
}

}  // namespace gamemem
