#pragma once
// The library's reader (library/src/capture, library/src/reading) describes this same layout on
// its own, on purpose: two independent descriptions let the tests catch an offset misread on
// either side, so the two share field names but never code.
// Field offsets of the reservation sub-tables and the occupation container.

#include <cstdint>

namespace gamemem::layout {

namespace reservation_slot {
constexpr std::uint64_t track = 0x00;
constexpr std::uint64_t entriesBegin = 0x08;
constexpr std::uint64_t entriesEnd = 0x10;
constexpr std::uint64_t entriesCapacityEnd = 0x18;
constexpr std::uint64_t size = 32;
}  // namespace reservation_slot

namespace reservation_entry {
constexpr std::uint64_t train = 0x00;
constexpr std::uint64_t firstFraction = 0x10;
constexpr std::uint64_t secondFraction = 0x18;
constexpr std::uint64_t size = 32;
}  // namespace reservation_entry

namespace occupation_container {
constexpr std::uint64_t keysBegin = 0x00;
constexpr std::uint64_t keysEnd = 0x08;
constexpr std::uint64_t keysCapacityEnd = 0x10;
constexpr std::uint64_t entriesBegin = 0x18;
constexpr std::uint64_t entriesEnd = 0x20;
constexpr std::uint64_t entriesCapacityEnd = 0x28;
constexpr std::uint64_t buckets = 0x38;
constexpr std::uint64_t bucketCount = 0x40;  // uint32
constexpr std::uint64_t headerSize = 80;
}  // namespace occupation_container

namespace occupation_node {
constexpr std::uint64_t track = 0x00;
constexpr std::uint64_t entriesBegin = 0x08;
constexpr std::uint64_t entriesEnd = 0x10;
constexpr std::uint64_t entriesCapacityEnd = 0x18;
constexpr std::uint64_t next = 0x20;
constexpr std::uint64_t size = 40;
}  // namespace occupation_node

namespace occupation_entry {
constexpr std::uint64_t train = 0x00;
constexpr std::uint64_t firstFraction = 0x08;
constexpr std::uint64_t secondFraction = 0x10;
constexpr std::uint64_t size = 32;
}  // namespace occupation_entry

}  // namespace gamemem::layout
