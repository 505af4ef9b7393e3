/*
 * Stores the three-pointer ranges {begin, end, capacity end} that describe an array in the game's
 * objects, and allocates and fills an array with spare capacity after its contents.
 */
#include "gamemem/array_range.h"

namespace gamemem {

void ArrayRange::storeInto(std::span<std::uint8_t> object, std::uint64_t offset) const {
    store(object, offset, begin);
    store(object, offset + 8, end);
    store(object, offset + 16, capacityEnd);
}

void ArrayRange::writeTo(AddressSpace& space, std::uint64_t address) const {
    Bytes triple(24);
    storeInto(triple, 0);
    space.writeBytes(address, triple);
}

ArrayRange placeArray(AddressSpace& space, std::span<const std::uint8_t> contents,
                      std::uint64_t spareBytes) {
    const std::uint64_t total = contents.size() + spareBytes;
    // With neither contents nor spare bytes nothing is allocated and all three pointers stay zero.
    if (total == 0) {
        return {};
    }
    const std::uint64_t begin = space.allocate(total);
    space.writeBytes(begin, contents);
    return {begin, begin + contents.size(), begin + total};
}

}  // namespace gamemem
