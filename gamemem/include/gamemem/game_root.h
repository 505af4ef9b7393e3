#pragma once
// The game root: the pointer in the executable's image to the root object, and the three objects
// it leads to (network tables, side table, runtime state).

#include <cstdint>

#include "gamemem/address_space.h"
#include "gamemem/fake_address_space.h"

namespace gamemem {

struct GameRootObjects {
    std::uint64_t moduleBase = 0;
    std::uint64_t rootObject = 0;
    std::uint64_t networkTables = 0;
    std::uint64_t sideTable = 0;
    std::uint64_t runtimeState = 0;
};

// A module base where a test places the executable's image (the usual base of a 64-bit image).
constexpr std::uint64_t kFakeModuleBase = 0x0000'0001'4000'0000;

// Maps the part of the executable's image that holds the root pointer and the catalogue folder;
// the real image is not needed for anything else the capture reads.
void mapModuleWindow(FakeAddressSpace& space, std::uint64_t moduleBase = kFakeModuleBase);

// Allocates zeroed root object, network tables, side table and runtime state, links them and
// stores the root object's address in the image. The image window must be writable.
GameRootObjects buildGameRoot(AddressSpace& space, std::uint64_t moduleBase);

// Moves the root object elsewhere, as a game that reallocates it does: a new copy is linked to
// the same three objects and the image's pointer is switched to it. Answers the old address,
// which the caller releases once no reader can still be following it.
std::uint64_t relocateRootObject(AddressSpace& space, GameRootObjects& root);

}  // namespace gamemem
