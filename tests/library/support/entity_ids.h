#pragma once

#include <cstdint>

namespace halvorne::test {

// Ids as the game gives them: the kind in the top 16 bits, the generation below it, the slot
// in the middle.
constexpr std::uint64_t trackId(std::uint64_t slot, std::uint64_t generation = 0) {
    return (std::uint64_t{1} << 48) | (generation << 40) | (slot << 16);
}
constexpr std::uint64_t stationId(std::uint64_t slot) {
    return (std::uint64_t{2} << 48) | (slot << 16);
}
constexpr std::uint64_t trainId(std::uint64_t slot) {
    return (std::uint64_t{5} << 48) | (slot << 16);
}

}  // namespace halvorne::test
