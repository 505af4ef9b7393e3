#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace halvorne {

// Copies of game memory are plain byte arrays; fields are picked out of them at their
// offsets, which need not be aligned in the copy.
template <typename T>
T loadField(std::span<const std::uint8_t> bytes, std::size_t offset) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

}  // namespace halvorne
