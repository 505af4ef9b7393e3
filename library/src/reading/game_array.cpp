/*
 * Turns the three words of a game growable array into an element count, refusing words that break
 * a use's rule.
 */
#include "reading/game_array.h"

#include "reading/game_bytes.h"
#include "reading/game_pointer.h"

namespace halvorne {

GameArray loadGameArray(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return GameArray{loadField<std::uint64_t>(bytes, offset),
                     loadField<std::uint64_t>(bytes, offset + 8),
                     loadField<std::uint64_t>(bytes, offset + 16)};
}

std::optional<std::uint64_t> gameArrayCount(const GameArray& array, const GameArrayRule& rule) {
    if (rule.elementSize == 0 || array.begin > array.end || array.end > array.capacityEnd) {
        return std::nullopt;
    }
    const std::uint64_t used = array.end - array.begin;
    const std::uint64_t reserved = array.capacityEnd - array.begin;
    if (used % rule.elementSize != 0 || (rule.wholeCapacity && reserved % rule.elementSize != 0) ||
        reserved > rule.maxCapacityBytes) {
        return std::nullopt;
    }
    // An array needs no valid begin when it has no storage: normally only when capacityEnd is
    // zero, or with anyEmptyMayLackStorage whenever it holds nothing. With elementSize 12, 48 used
    // bytes give 4 elements.
    const bool mayLackStorage = rule.anyEmptyMayLackStorage ? used == 0 : array.capacityEnd == 0;
    if (!mayLackStorage && !isValidGamePointer(array.begin)) {
        return std::nullopt;
    }
    return used / rule.elementSize;
}

}  // namespace halvorne
