#pragma once
// The library's reader (library/src/capture, library/src/reading) describes this same layout on
// its own, on purpose: two independent descriptions let the tests catch an offset misread on
// either side, so the two share field names but never code.
// Where the game root lies and the offsets of the three objects it leads to.

#include <cstdint>

namespace gamemem::layout {

namespace module_image {
constexpr std::uint64_t rootObject = 0xB81998;
constexpr std::uint64_t catalogueFolder = 0xB77D50;  // wide string object
}  // namespace module_image

namespace root_object {
constexpr std::uint64_t networkTables = 0x540;
constexpr std::uint64_t sideTable = 0x5C0;
constexpr std::uint64_t runtimeState = 0x680;
constexpr std::uint64_t objectSize = 0x700;
}  // namespace root_object

namespace network_tables {
constexpr std::uint64_t trackTable = 0x000;
constexpr std::uint64_t stationTable = 0x080;
constexpr std::uint64_t lineTable = 0x180;
constexpr std::uint64_t trainCatalogueTable = 0x200;
constexpr std::uint64_t signalTable = 0x380;
constexpr std::uint64_t stationNameTable = 0x430;
constexpr std::uint64_t textureCatalogue = 0xBB8;
constexpr std::uint64_t kindList = 0xFC0;  // begin, end, capacity end
constexpr std::uint64_t objectSize = 0x1000;
}  // namespace network_tables

namespace runtime_state {
constexpr std::uint64_t wallClock = 0x20;
constexpr std::uint64_t gameClock = 0x28;
constexpr std::uint64_t trainRuntimeTable = 0x0A0;
constexpr std::uint64_t occupations = 0x2C8;
constexpr std::uint64_t reservations = 0xDE8;  // first of 16 swiss-table headers
constexpr std::uint64_t reservationStride = 0x88;
constexpr std::uint64_t reservationTableCount = 16;
constexpr std::uint64_t signalStateOwner = 0x2200;  // pointer to the object holding the state table
constexpr std::uint64_t trainValueOwner = 0x2208;   // pointer to the object holding the value table
constexpr std::uint64_t objectSize = 0x2300;
}  // namespace runtime_state

namespace side_table {
constexpr std::uint64_t objectSize = 0x100;
}  // namespace side_table

}  // namespace gamemem::layout
