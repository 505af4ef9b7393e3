#pragma once

// The simulator's writer (gamemem/layout) describes this same layout on its own, on purpose:
// two independent descriptions let the tests catch an offset misread on either side, so the
// two share field names but never code.
//
// Where the game keeps its signal texture catalogue, for the one supported build.

#include <cstddef>
#include <cstdint>

namespace halvorne::texture_layout {

// Relative to GameRoot::networkTables.
inline constexpr std::uint64_t kTextureCatalogue = 0xBB8;
inline constexpr std::uint64_t kKindList = 0xFC0;  // begin, end, capacity end

// Relative to GameRoot::moduleBase: a wide string object inside the game's image.
inline constexpr std::uint64_t kCatalogueFolder = 0xB77D50;

// The catalogue's chained hash header; its leading word is only compared on re-read.
namespace texture_catalogue {
inline constexpr std::size_t kBuckets = 0x08;
inline constexpr std::size_t kBucketCount = 0x10;
inline constexpr std::size_t kElementCount = 0x18;
inline constexpr std::uint64_t kHeaderSize = 0x20;
}  // namespace texture_catalogue

// A texture set; its bytes from 0x28 to 0x80 are only compared on re-read.
namespace texture_set_node {
inline constexpr std::size_t kId = 0x00;
inline constexpr std::size_t kName = 0x08;  // narrow string object
inline constexpr std::size_t kEntriesBegin = 0x80;
inline constexpr std::size_t kNext = 0x98;
inline constexpr std::uint64_t kSize = 160;
}  // namespace texture_set_node

namespace texture_entry {
inline constexpr std::size_t kSourceKind = 0x00;  // uint32
inline constexpr std::size_t kRelPathA = 0x08;    // narrow string object
inline constexpr std::size_t kRelPathB = 0x28;    // narrow string object
inline constexpr std::size_t kEntryValue = 0x48;
inline constexpr std::uint64_t kSize = 80;
}  // namespace texture_entry

}  // namespace halvorne::texture_layout
