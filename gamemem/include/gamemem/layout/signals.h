#pragma once
// The library's reader (library/src/capture, library/src/reading) describes this same layout on
// its own, on purpose: two independent descriptions let the tests catch an offset misread on
// either side, so the two share field names but never code.
// Field offsets of the signal state table and the signal texture catalogue.

#include <cstdint>

namespace gamemem::layout {

namespace signal_state_owner {
constexpr std::uint64_t table = 0x378;  // swiss table header
constexpr std::uint64_t objectSize = 0x3A0;
}  // namespace signal_state_owner

namespace signal_state_slot {
constexpr std::uint64_t signal = 0x00;
constexpr std::uint64_t state = 0x08;  // int32
constexpr std::uint64_t size = 16;
}  // namespace signal_state_slot

namespace texture_catalogue {
// Relative to networkTables + textureCatalogue.
constexpr std::uint64_t leadingWord = 0x00;
constexpr std::uint64_t buckets = 0x08;
constexpr std::uint64_t bucketCount = 0x10;
constexpr std::uint64_t elementCount = 0x18;
constexpr std::uint64_t headerSize = 0x20;
}  // namespace texture_catalogue

namespace texture_set_node {
constexpr std::uint64_t id = 0x00;
constexpr std::uint64_t name = 0x08;         // narrow string object
constexpr std::uint64_t opaqueBytes = 0x28;  // up to 0x80, compared on re-read only
constexpr std::uint64_t entriesBegin = 0x80;
constexpr std::uint64_t entriesEnd = 0x88;
constexpr std::uint64_t entriesCapacityEnd = 0x90;
constexpr std::uint64_t next = 0x98;
constexpr std::uint64_t size = 160;
}  // namespace texture_set_node

namespace texture_entry {
constexpr std::uint64_t sourceKind = 0x00;  // uint32
constexpr std::uint64_t relPathA = 0x08;    // narrow string object
constexpr std::uint64_t relPathB = 0x28;    // narrow string object
constexpr std::uint64_t entryValue = 0x48;
constexpr std::uint64_t size = 80;
}  // namespace texture_entry

namespace kind_list {
// Relative to networkTables + kindList: an array of texture-set ids indexed by signal kind.
constexpr std::uint64_t begin = 0x00;
constexpr std::uint64_t end = 0x08;
constexpr std::uint64_t capacityEnd = 0x10;
}  // namespace kind_list

}  // namespace gamemem::layout
