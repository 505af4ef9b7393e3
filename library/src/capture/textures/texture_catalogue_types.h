#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace halvorne {

// Where the game finds the image for one state of a texture set: the file is the source
// kind's base folder / relPathA / relPathB.
struct TextureEntry {
    std::uint32_t sourceKind = 0;  // 0 resources folder, 1 catalogue folder, 2 workshop item
    std::uint64_t entryValue = 0;  // copied as the game holds it
    std::string relPathA;          // UTF-8, at most 255 bytes; the item id for source kind 2
    std::string relPathB;          // UTF-8, at most 511 bytes

    friend bool operator==(const TextureEntry&, const TextureEntry&) = default;
};

struct TextureSet {
    std::uint64_t id = 0;
    std::string name;  // at most 127 bytes
    std::vector<TextureEntry> entries;

    friend bool operator==(const TextureSet&, const TextureSet&) = default;
};

// The game's signal texture catalogue as one capture saw it.
struct TextureCatalogue {
    std::map<std::uint64_t, TextureSet> sets;
    // Default texture-set id per signal kind, indexed by kind.
    std::vector<std::uint64_t> kindList;
    // The folder below which source kind 1 files lie; empty when it could not be read.
    std::u16string folder;

    friend bool operator==(const TextureCatalogue&, const TextureCatalogue&) = default;
};

}  // namespace halvorne
