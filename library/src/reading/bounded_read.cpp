#include "reading/bounded_read.h"

namespace halvorne {

bool isReadableGameRange(std::uint64_t address, std::uint64_t size) {
    if (size > kHighestReadableAddress || address <= 0xFFFF) {
        return false;
    }
    return address <= kHighestReadableAddress - size;
}

bool boundedRemoteRead(ReadCallback rawRead, void* rawContext, std::uint64_t address,
                       void* destination, std::uint64_t size) {
    if (rawRead == nullptr || !isReadableGameRange(address, size)) {
        return false;
    }
    return rawRead(rawContext, address, destination, size);
}

}  // namespace halvorne
