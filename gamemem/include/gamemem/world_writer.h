#pragma once
// Lays a whole world out in an address space, as the game keeps it in memory.

#include <array>
#include <cstdint>
#include <string_view>

#include "gamemem/world.h"

namespace gamemem {

struct PlacedWorld {
    GameRootObjects root;
    BuiltSlotTable tracks;
    BuiltSlotTable stations;
    BuiltSlotTable stationNames;
    BuiltSlotTable signals;
    BuiltSlotTable trainCatalogue;
    BuiltSlotTable trainObjects;
    BuiltSlotTable lines;
    BuiltSwissTable signalStates;
    std::array<BuiltSwissTable, 16> reservations{};
    BuiltOccupations occupations;
    BuiltChainedHash trainValues;
    BuiltTextureCatalogue textureCatalogue;
};

// Slot-table shapes the world uses, within the caps of a table for the largest worlds.
SlotTableShape trackTableShape();
SlotTableShape trainObjectTableShape();

// The image window (root pointer, catalogue folder) at moduleBase must be writable in space.
PlacedWorld placeWorld(AddressSpace& space, std::uint64_t moduleBase, const World& world,
                       std::u16string_view catalogueFolder);

}  // namespace gamemem
