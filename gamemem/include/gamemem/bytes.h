#pragma once
// Little-endian byte images of game objects, built locally before they are placed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace gamemem {

using Bytes = std::vector<std::uint8_t>;

inline void storeBytes(std::span<std::uint8_t> object, std::size_t offset,
                       std::span<const std::uint8_t> bytes) {
    if (offset > object.size() || bytes.size() > object.size() - offset) {
        throw std::out_of_range("gamemem: field lies outside its object");
    }
    if (!bytes.empty()) {
        std::memcpy(object.data() + offset, bytes.data(), bytes.size());
    }
}

// The host is little-endian like the game, so a plain copy is the game's encoding.
template <class T>
void store(std::span<std::uint8_t> object, std::size_t offset, T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    storeBytes(
        object, offset,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&value), sizeof value));
}

template <class T>
T load(std::span<const std::uint8_t> object, std::size_t offset) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (offset > object.size() || sizeof(T) > object.size() - offset) {
        throw std::out_of_range("gamemem: field lies outside its object");
    }
    T value;
    std::memcpy(&value, object.data() + offset, sizeof value);
    return value;
}

}  // namespace gamemem
