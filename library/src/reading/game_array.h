#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace halvorne {

// The game's growable arrays are three words: begin, end and the end of the reserved storage.
struct GameArray {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint64_t capacityEnd = 0;
};
static_assert(sizeof(GameArray) == 24);

// How far one use trusts such an array.
struct GameArrayRule {
    std::uint64_t elementSize = 1;
    std::uint64_t maxCapacityBytes = 0;
    // Whether the reserved storage must hold whole elements as well.
    bool wholeCapacity = true;
    // An array that never had storage is all zero; some uses also accept any empty array
    // whatever its begin holds.
    bool anyEmptyMayLackStorage = false;
};

// The three words at `offset` of a copy of game memory.
GameArray loadGameArray(std::span<const std::uint8_t> bytes, std::size_t offset);

// The number of elements, or nothing when the words break the rule: out of order, not whole
// elements, more storage than the cap, or a begin that is no valid pointer where the array
// should have storage.
std::optional<std::uint64_t> gameArrayCount(const GameArray& array, const GameArrayRule& rule);

}  // namespace halvorne
