#pragma once
// The library's reader (library/src/capture, library/src/reading) describes this same layout on
// its own, on purpose: two independent descriptions let the tests catch an offset misread on
// either side, so the two share field names but never code.
// Field offsets of the network tables' slots: tracks, stations, station names and signals.

#include <cstdint>

namespace gamemem::layout {

namespace track_slot {
constexpr std::uint64_t id = 0x000;
constexpr std::uint64_t linkA = 0x008;
constexpr std::uint64_t linkB = 0x010;
constexpr std::uint64_t mapX = 0x030;
constexpr std::uint64_t mapY = 0x038;
constexpr std::uint64_t speed = 0x080;          // float32
constexpr std::uint64_t limitOverride = 0x084;  // float32
constexpr std::uint64_t platformIndex = 0x0A0;  // uint32
constexpr std::uint64_t platformName = 0x0A8;   // narrow string object
constexpr std::uint64_t namingMode = 0x0C8;     // uint8
constexpr std::uint64_t stationId = 0x0D0;
constexpr std::uint64_t polylineBegin = 0x1B0;
constexpr std::uint64_t polylineEnd = 0x1B8;
constexpr std::uint64_t slotSize = 1256;
}  // namespace track_slot

namespace polyline_point {
constexpr std::uint64_t x = 0x00;
constexpr std::uint64_t y = 0x08;
constexpr std::uint64_t size = 16;
}  // namespace polyline_point

namespace station_slot {
constexpr std::uint64_t id = 0x000;
constexpr std::uint64_t name = 0x020;      // narrow string object
constexpr std::uint64_t nameMode = 0x040;  // uint8
constexpr std::uint64_t slotSize = 1000;
}  // namespace station_slot

namespace station_name_slot {
constexpr std::uint64_t id = 0x000;
constexpr std::uint64_t name = 0x008;  // narrow string object
constexpr std::uint64_t slotSize = 248;
}  // namespace station_name_slot

namespace signal_slot {
constexpr std::uint64_t id = 0x000;
constexpr std::uint64_t kind = 0x030;  // uint32
constexpr std::uint64_t textureSetId = 0x038;
constexpr std::uint64_t track = 0x040;
constexpr std::uint64_t fraction = 0x048;   // float64
constexpr std::uint64_t direction = 0x050;  // int8
constexpr std::uint64_t slotSize = 200;
}  // namespace signal_slot

}  // namespace gamemem::layout
