#pragma once

// The simulator's writer (gamemem/layout) describes this same layout on its own, on purpose:
// two independent descriptions let the tests catch an offset misread on either side, so the
// two share field names but never code.

#include <cstddef>
#include <cstdint>

// Where the rail network lies in the supported game build, relative to the network tables
// and to the start of each slot.
namespace halvorne::network_layout {

inline constexpr std::uint64_t kTrackTable = 0x000;
inline constexpr std::uint64_t kStationTable = 0x080;
inline constexpr std::uint64_t kSignalTable = 0x380;
inline constexpr std::uint64_t kStationNameTable = 0x430;

namespace track_slot {
inline constexpr std::uint64_t kSlotSize = 1256;
inline constexpr std::size_t kLinkA = 0x008;
inline constexpr std::size_t kLinkB = 0x010;
inline constexpr std::size_t kMapX = 0x030;
inline constexpr std::size_t kMapY = 0x038;
inline constexpr std::size_t kSpeed = 0x080;
inline constexpr std::size_t kLimitOverride = 0x084;
inline constexpr std::size_t kPlatformIndex = 0x0A0;
inline constexpr std::size_t kPlatformName = 0x0A8;
inline constexpr std::size_t kNamingMode = 0x0C8;
inline constexpr std::size_t kStationId = 0x0D0;
inline constexpr std::size_t kPolylineBegin = 0x1B0;
inline constexpr std::size_t kPolylineEnd = 0x1B8;
// A platform's name is trusted only when the slot still reads the same: the leading part of
// the slot that holds everything the name depends on is read again.
inline constexpr std::uint64_t kConfirmationSize = 448;
}  // namespace track_slot

namespace station_slot {
inline constexpr std::uint64_t kSlotSize = 1000;
inline constexpr std::size_t kName = 0x020;
inline constexpr std::size_t kNameMode = 0x040;
}  // namespace station_slot

namespace station_name_slot {
inline constexpr std::uint64_t kSlotSize = 248;
inline constexpr std::size_t kName = 0x008;
inline constexpr std::uint64_t kConfirmationSize = 40;
}  // namespace station_name_slot

namespace signal_slot {
inline constexpr std::uint64_t kSlotSize = 200;
inline constexpr std::size_t kKind = 0x030;
inline constexpr std::size_t kTextureSetId = 0x038;
inline constexpr std::size_t kTrack = 0x040;
inline constexpr std::size_t kFraction = 0x048;
inline constexpr std::size_t kDirection = 0x050;
}  // namespace signal_slot

}  // namespace halvorne::network_layout
