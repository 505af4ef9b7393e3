#pragma once
// Game ids: kind tag in bits 48..63, slot number in bits 16..47, bits 0..15 free for the game.

#include <cstdint>

namespace gamemem {

enum class IdTag : std::uint16_t {
    Free = 0,
    Track = 1,
    Station = 2,
    Line = 4,
    Train = 5,
    DetailRef = 6,
    Signal = 8,
    Tombstone = 0xFFFF,
};

constexpr std::uint64_t makeId(IdTag tag, std::uint32_t slotNumber, std::uint16_t low = 0) {
    return (static_cast<std::uint64_t>(tag) << 48) |
           (static_cast<std::uint64_t>(slotNumber) << 16) | low;
}

constexpr std::uint16_t idTag(std::uint64_t id) { return static_cast<std::uint16_t>(id >> 48); }

constexpr std::uint32_t idSlotNumber(std::uint64_t id) {
    return static_cast<std::uint32_t>(id >> 16);
}

}  // namespace gamemem
