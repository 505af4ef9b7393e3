#pragma once
// The library's reader (library/src/capture, library/src/reading) describes this same layout on
// its own, on purpose: two independent descriptions let the tests catch an offset misread on
// either side, so the two share field names but never code.
// Field offsets of the game's generic containers and string object.

#include <cstdint>

namespace gamemem::layout {

namespace game_string {
constexpr std::uint64_t characters = 0x00;  // inline characters, or the heap pointer
constexpr std::uint64_t size = 0x10;
constexpr std::uint64_t capacity = 0x18;
constexpr std::uint64_t objectSize = 0x20;
constexpr std::uint64_t inlineBytes = 16;
constexpr std::uint64_t narrowShortCapacity = 15;
constexpr std::uint64_t wideShortCapacity = 7;
}  // namespace game_string

namespace slot_table {
constexpr std::uint64_t shift = 0x04;
constexpr std::uint64_t pageSize = 0x08;
constexpr std::uint64_t mask = 0x10;
constexpr std::uint64_t pagesBegin = 0x18;
constexpr std::uint64_t pagesEnd = 0x20;
constexpr std::uint64_t pagesCapacityEnd = 0x28;
constexpr std::uint64_t headerSize = 0x30;
constexpr std::uint64_t slotId = 0x00;  // the first 8 bytes of every slot
}  // namespace slot_table

namespace swiss_table {
constexpr std::uint64_t control = 0x00;
constexpr std::uint64_t slots = 0x08;
constexpr std::uint64_t size = 0x10;
constexpr std::uint64_t capacity = 0x18;
constexpr std::uint64_t headerSize = 0x20;
constexpr std::uint8_t emptyControl = 0x80;
constexpr std::uint8_t deletedControl = 0xFE;
}  // namespace swiss_table

namespace chained_hash {
// Relative to where a use places its header; both words sit next to each other.
constexpr std::uint64_t buckets = 0x00;
constexpr std::uint64_t bucketCount = 0x08;
constexpr std::uint64_t nodeKey = 0x00;
}  // namespace chained_hash

}  // namespace gamemem::layout
