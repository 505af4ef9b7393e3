#pragma once

#include <cstdint>

namespace halvorne {

// A pointer read from the game is only followed when it could be a heap or image address
// of a 64-bit Windows process and is aligned as the game's objects are.
constexpr bool isValidGamePointer(std::uint64_t pointer) {
    return pointer >= 0x10000 && pointer <= 0x7FFFFFFEFFFF && pointer % 8 == 0;
}

constexpr bool isAcceptableModuleBase(std::uint64_t base) {
    return base >= 0x10000 && base <= 0x7FFFFF000000;
}

}  // namespace halvorne
