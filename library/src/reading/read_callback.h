#pragma once

#include <cstdint>
#include <type_traits>

namespace halvorne {

// The one way anything in the library looks at the game: copy `size` bytes at a game address
// into `destination`, all or nothing. The context carries whatever the reader needs (the
// session in a capture, a fake address space in tests).
using ReadCallback = bool (*)(void* context, std::uint64_t address, void* destination,
                              std::uint64_t size);

// Reads one plain value at a game address.
template <typename T>
bool readValue(ReadCallback read, void* context, std::uint64_t address, T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return read(context, address, &value, sizeof(T));
}

}  // namespace halvorne
