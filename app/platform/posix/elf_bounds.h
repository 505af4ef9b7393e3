#pragma once

#include <cstdint>

namespace quarro {

// Whether [offset, offset + length) lies within [0, size). Offsets and sizes come from a file
// that may be damaged: an end is computed only when it cannot overflow.
inline bool liesWithin(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

}  // namespace quarro
