#pragma once

#include <cstdint>

namespace halvorne {

// A game id carries the kind of the object in its top 16 bits and the object's slot number
// in the table that owns it in bits 16..47.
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

constexpr std::uint16_t gameIdTag(std::uint64_t id) { return static_cast<std::uint16_t>(id >> 48); }

constexpr bool hasTag(std::uint64_t id, IdTag tag) {
    return gameIdTag(id) == static_cast<std::uint16_t>(tag);
}

constexpr std::uint64_t gameIdSlotNumber(std::uint64_t id) { return (id >> 16) & 0xFFFFFFFFull; }

constexpr bool isFreeSlotId(std::uint64_t id) {
    return hasTag(id, IdTag::Free) || hasTag(id, IdTag::Tombstone);
}

}  // namespace halvorne
