#pragma once
// The library's reader (library/src/capture, library/src/reading) describes this same layout on
// its own, on purpose: two independent descriptions let the tests catch an offset misread on
// either side, so the two share field names but never code.
// Field offsets of the train catalogue, train runtime objects, lines, stop entries and the train
// value table.

#include <array>
#include <cstdint>

namespace gamemem::layout {

namespace catalogue_slot {
constexpr std::uint64_t id = 0x00;
constexpr std::uint64_t name = 0x10;           // narrow string object
constexpr std::uint64_t catalogueMode = 0xB8;  // uint32
constexpr std::uint64_t slotSize = 376;
}  // namespace catalogue_slot

// A position inside a train object: track id, then float64 fraction, then int8 direction.
namespace position {
constexpr std::uint64_t track = 0x00;
constexpr std::uint64_t fraction = 0x08;
constexpr std::uint64_t direction = 0x10;
}  // namespace position

namespace train_object {
constexpr std::uint64_t id = 0x000;
constexpr std::uint64_t activityCode = 0x0A8;  // uint32
constexpr std::uint64_t activityCodePresent = 0x0B0;
constexpr std::uint64_t part0Position = 0x0B8;
constexpr std::uint64_t part1Position = 0x1F8;
constexpr std::uint64_t pathPresent = 0x320;
constexpr std::uint64_t pathBegin = 0x338;
constexpr std::uint64_t pathEnd = 0x340;
constexpr std::uint64_t pathCapacityEnd = 0x348;
constexpr std::uint64_t pathCheckedBlock = 0x290;  // 272 bytes compared around a path read
constexpr std::uint64_t pathCheckedBlockSize = 272;
constexpr std::uint64_t part2Position = 0x3A8;
constexpr std::uint64_t speed = 0x3C8;             // float64
constexpr std::uint64_t selectsActivity6 = 0x458;  // uint64
constexpr std::uint64_t timeA = 0x488;             // uint64
constexpr std::uint64_t selectsActivity5 = 0x490;  // uint8
constexpr std::uint64_t timeB = 0x4C0;             // uint64
constexpr std::uint64_t timeC = 0x560;             // uint64
constexpr std::uint64_t part7Inputs = 0x568;       // uint32 x 4
constexpr std::uint64_t lineRef = 0x5A8;
constexpr std::uint64_t stopIndex = 0x5C8;  // int32
constexpr std::uint64_t detailRef = 0x5D8;
constexpr std::uint64_t detailRefValue = 0x5E0;
constexpr std::uint64_t detailRefIndex = 0x5E8;  // int32
constexpr std::uint64_t liveConfirmSize = 1201;
constexpr std::uint64_t objectSize = 1592;
constexpr std::size_t partCount = 11;
// Presence byte of part n; part 2 present means the train is live.
constexpr std::array<std::uint64_t, partCount> partPresence = {
    0x1D0, 0x218, 0x4B0, 0x4D0, 0x4F0, 0x510, 0x558, 0x598, 0x5D0, 0x5F0, 0x1F0};
}  // namespace train_object

namespace line_slot {
constexpr std::uint64_t id = 0x00;
constexpr std::uint64_t name = 0x78;  // narrow string object
constexpr std::uint64_t kind = 0xFC;  // uint32
constexpr std::uint64_t stopsBegin = 0x118;
constexpr std::uint64_t stopsEnd = 0x120;
constexpr std::uint64_t stopsCapacityEnd = 0x128;
constexpr std::uint64_t slotSize = 640;
}  // namespace line_slot

namespace stop_entry {
constexpr std::uint64_t track = 0x78;
constexpr std::uint64_t firstTime = 0xB8;   // int32
constexpr std::uint64_t secondTime = 0xBC;  // int32
constexpr std::uint64_t place = 0x110;
constexpr std::uint64_t entrySize = 344;
}  // namespace stop_entry

namespace train_value_owner {
constexpr std::uint64_t table = 0x90;  // chained hash {buckets, bucket count}
constexpr std::uint64_t objectSize = 0xA0;
}  // namespace train_value_owner

namespace train_value_node {
constexpr std::uint64_t key = 0x00;
constexpr std::uint64_t value = 0x08;  // int32
constexpr std::uint64_t next = 0x10;
constexpr std::uint64_t size = 24;
}  // namespace train_value_node

}  // namespace gamemem::layout
