/*
 * Builds fake game memory for capture tests. The FakeGameMemory base constructor maps the image
 * window before any derived member is built, so buildGameRoot and placeWorld write into a space
 * that already holds it.
 */
#include "fake_game_memory.h"

namespace halvorne::testing {

std::vector<NamedWorldSize> generatedWorldSizes() {
    return {{"small", gamemem::smallWorldSize()}, {"large", gamemem::largeWorldSize()}};
}

GameRoot gameRootOf(const gamemem::GameRootObjects& objects) {
    return GameRoot{objects.moduleBase, objects.rootObject, objects.networkTables,
                    objects.sideTable, objects.runtimeState};
}

FakeGameMemory::FakeGameMemory() { gamemem::mapModuleWindow(space); }

gamemem::PlacedWorld FakeGameMemory::placeWorld(const gamemem::World& world,
                                                std::u16string_view catalogueFolder) {
    return gamemem::placeWorld(space, gamemem::kFakeModuleBase, world, catalogueFolder);
}

FakeGameRoot::FakeGameRoot() : objects(gamemem::buildGameRoot(space, gamemem::kFakeModuleBase)) {}

// placed is declared before root, so the world is laid out before gameRootOf reads placed.root.
FakePlacedWorld::FakePlacedWorld(const gamemem::World& world, std::u16string_view catalogueFolder)
    : placed(placeWorld(world, catalogueFolder)), root(gameRootOf(placed.root)) {}

}  // namespace halvorne::testing
