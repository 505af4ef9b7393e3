// The game's memory for the capture tests: a fake address space with the executable's image
// window mapped at the usual module base, and below it the game's root objects, either bare
// (the test writes the tables it needs) or with a whole world laid out as the game keeps it.
#pragma once

#include <string_view>
#include <vector>

#include "gamemem/fake_address_space.h"
#include "gamemem/game_root.h"
#include "gamemem/world.h"
#include "gamemem/world_writer.h"
#include "reading/game_root.h"

namespace halvorne::testing {

// The folder a placed world's image names for the texture catalogue, unless a test names another.
inline constexpr std::u16string_view kFakeCatalogueFolder = u"C:\\Brannock\\textures";

// A generated world's size, with the name a test traces it by.
struct NamedWorldSize {
    const char* name;
    gamemem::WorldSize size;
};

// The generated worlds a whole step or capture is tried on, from a handful of objects up to the
// caps the capture is built for.
std::vector<NamedWorldSize> generatedWorldSizes();

// The root a capture locates for root objects the writer built.
GameRoot gameRootOf(const gamemem::GameRootObjects& objects);

// The image window alone; what lies below it is the test's to place.
struct FakeGameMemory {
    FakeGameMemory();

    // Lays the world out below root objects of its own and points the image at them.
    gamemem::PlacedWorld placeWorld(const gamemem::World& world,
                                    std::u16string_view catalogueFolder = kFakeCatalogueFolder);

    gamemem::FakeAddressSpace space;
};

// Root objects with nothing below them yet; gameRootOf(objects) is where a capture finds them.
struct FakeGameRoot : FakeGameMemory {
    FakeGameRoot();

    gamemem::GameRootObjects objects;
};

// A whole world in place.
struct FakePlacedWorld : FakeGameMemory {
    explicit FakePlacedWorld(const gamemem::World& world,
                             std::u16string_view catalogueFolder = kFakeCatalogueFolder);

    gamemem::PlacedWorld placed;
    GameRoot root;
};

}  // namespace halvorne::testing
