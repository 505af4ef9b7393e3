#pragma once

// The simulator's writer (gamemem/layout) describes this same layout on its own, on purpose:
// two independent descriptions let the tests catch an offset misread on either side, so the
// two share field names but never code.
//
// Where the game keeps its trains and lines, for the one supported build. Every offset the
// train capture reads is named here once so that the readers never carry bare numbers.

#include <cstddef>
#include <cstdint>

namespace halvorne::train_layout {

// Places relative to GameRoot::runtimeState.
inline constexpr std::uint64_t kTrainRuntimeTable = 0x0A0;
inline constexpr std::uint64_t kWallClock = 0x20;
inline constexpr std::uint64_t kGameClock = 0x28;
inline constexpr std::uint64_t kTrainValueOwner = 0x2208;

// Places relative to GameRoot::networkTables.
inline constexpr std::uint64_t kTrainCatalogueTable = 0x200;
inline constexpr std::uint64_t kLineTable = 0x180;

// Train catalogue slot.
namespace catalogue_slot {
inline constexpr std::size_t kSlotSize = 376;
inline constexpr std::size_t kId = 0x00;
inline constexpr std::size_t kName = 0x10;
inline constexpr std::size_t kCatalogueMode = 0xB8;
// The prefix read again to confirm a decoded train still belongs to its catalogue entry.
inline constexpr std::size_t kRecheckSize = 188;
}  // namespace catalogue_slot

// Train runtime object.
namespace train_object {
inline constexpr std::size_t kObjectSize = 1592;
inline constexpr std::size_t kId = 0x000;
inline constexpr std::size_t kActivityCode = 0x0A8;
inline constexpr std::size_t kActivityCodePresent = 0x0B0;

// A position is a track id, a fraction and a direction byte, laid out the same for every part.
inline constexpr std::size_t kPositionFraction = 8;
inline constexpr std::size_t kPositionDirection = 16;
inline constexpr std::size_t kPart0Position = 0x0B8;
inline constexpr std::size_t kPart1Position = 0x1F8;
inline constexpr std::size_t kPart2Position = 0x3A8;

inline constexpr std::size_t kPathCheckedBlock = 0x290;
inline constexpr std::size_t kPathCheckedBlockSize = 0x3A0 - 0x290;
inline constexpr std::size_t kPathPresent = 0x320;
inline constexpr std::size_t kPathBegin = 0x338;
inline constexpr std::size_t kPathEnd = 0x340;
inline constexpr std::size_t kPathCapacityEnd = 0x348;

inline constexpr std::size_t kSpeed = 0x3C8;
inline constexpr std::size_t kSelectsActivity6 = 0x458;
inline constexpr std::size_t kTimeA = 0x488;
inline constexpr std::size_t kSelectsActivity5 = 0x490;
inline constexpr std::size_t kTimeB = 0x4C0;
inline constexpr std::size_t kTimeC = 0x560;
inline constexpr std::size_t kPart7Inputs = 0x568;  // four uint32, in order
inline constexpr std::size_t kLineRef = 0x5A8;
inline constexpr std::size_t kStopIndex = 0x5C8;
inline constexpr std::size_t kDetailRef = 0x5D8;
inline constexpr std::size_t kDetailRefValue = 0x5E0;
inline constexpr std::size_t kDetailRefIndex = 0x5E8;
inline constexpr std::size_t kDetailBlockSize = 20;  // ref, refValue and refIndex together

inline constexpr std::size_t kPartCount = 11;
// Presence byte of part n.
inline constexpr std::size_t kPartPresence[kPartCount] = {0x1D0, 0x218, 0x4B0, 0x4D0, 0x4F0, 0x510,
                                                          0x558, 0x598, 0x5D0, 0x5F0, 0x1F0};

// Part 2 is the train's live motion: its presence byte is the train's live flag.
inline constexpr std::size_t kLiveFlag = kPartPresence[2];
// A train that is not live is confirmed by re-reading the object up to its live flag.
inline constexpr std::size_t kLiveConfirmSize = kLiveFlag + 1;
}  // namespace train_object

// Line slot.
namespace line_slot {
inline constexpr std::size_t kSlotSize = 640;
inline constexpr std::size_t kId = 0x00;
inline constexpr std::size_t kName = 0x78;
inline constexpr std::size_t kKind = 0xFC;
inline constexpr std::size_t kStopsBegin = 0x118;
inline constexpr std::size_t kStopsEnd = 0x120;
inline constexpr std::size_t kStopsCapacityEnd = 0x128;
}  // namespace line_slot

// Stop entry of a line.
namespace stop_entry {
inline constexpr std::size_t kEntrySize = 344;
inline constexpr std::size_t kTrack = 0x78;
inline constexpr std::size_t kFirstTime = 0xB8;
inline constexpr std::size_t kSecondTime = 0xBC;
inline constexpr std::size_t kPlace = 0x110;
}  // namespace stop_entry

// Train value table: the chained hash header {buckets, bucket count} inside the owner object,
// and its nodes.
namespace train_value_owner {
inline constexpr std::uint64_t kTable = 0x90;
inline constexpr std::size_t kTableSize = 16;
}  // namespace train_value_owner

namespace train_value_node {
inline constexpr std::size_t kKey = 0x00;
inline constexpr std::size_t kValue = 0x08;
inline constexpr std::size_t kNext = 0x10;
inline constexpr std::size_t kSize = 24;
}  // namespace train_value_node

}  // namespace halvorne::train_layout
