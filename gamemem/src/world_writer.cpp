#include "gamemem/world_writer.h"

#include "gamemem/game_id.h"

namespace gamemem {

SlotTableShape trackTableShape() {
    return {.shift = 10, .sparePagePointers = 2, .freeTag = IdTag::Tombstone};
}

SlotTableShape trainObjectTableShape() { return {.shift = 8, .sparePagePointers = 1}; }

PlacedWorld placeWorld(AddressSpace& space, std::uint64_t moduleBase, const World& world,
                       std::u16string_view catalogueFolder) {
    PlacedWorld placed;
    placed.root = buildGameRoot(space, moduleBase);
    const GameRootObjects& root = placed.root;
    placed.tracks = writeTrackTable(space, root, world.tracks, trackTableShape());
    placed.stations = writeStationTable(space, root, world.stations, {.shift = 8});
    placed.stationNames = writeStationNameTable(space, root, world.stationNames, {.shift = 6});
    placed.signals = writeSignalTable(space, root, world.signals, {.shift = 10});
    placed.trainCatalogue = writeTrainCatalogue(space, root, world.trainCatalogue, {.shift = 8});
    placed.trainObjects =
        writeTrainObjects(space, root, world.trainObjects, trainObjectTableShape());
    placed.lines =
        writeLineTable(space, root, world.lines, {.shift = 6, .freeTag = IdTag::Tombstone});
    writeClocks(space, root, world.wallClock, world.gameClock);
    placed.trainValues =
        writeTrainValueTable(space, root, world.trainValues, world.trainValues.size() / 2 + 1);
    placed.reservations = writeReservations(space, root, world.reservations);
    placed.occupations = writeOccupations(space, root, world.occupations);
    placed.signalStates = writeSignalStates(space, root, world.signalStates);
    placed.textureCatalogue = writeTextureCatalogue(space, root, world.textureSets, world.kindList,
                                                    world.textureSets.size() / 2 + 1);
    writeCatalogueFolder(space, moduleBase, catalogueFolder);
    return placed;
}

}  // namespace gamemem
