#pragma once
// The game's vector triple (begin, end, capacity end) over an array it keeps elsewhere.

#include <cstdint>
#include <span>

#include "gamemem/address_space.h"

namespace gamemem {

struct ArrayRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint64_t capacityEnd = 0;

    void storeInto(std::span<std::uint8_t> object, std::uint64_t offset) const;
    void writeTo(AddressSpace& space, std::uint64_t address) const;
};

// Places contents followed by spareBytes of unused capacity; nothing at all (all three 0) when
// both are empty, as the game's empty vectors are.
ArrayRange placeArray(AddressSpace& space, std::span<const std::uint8_t> contents,
                      std::uint64_t spareBytes = 0);

}  // namespace gamemem
