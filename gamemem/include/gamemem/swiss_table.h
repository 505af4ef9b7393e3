#pragma once
// The game's open-addressing hash table: a 32-byte header {control bytes, slots, size, capacity},
// one control byte per slot (high bit clear = full), slots beginning with their 8-byte key.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gamemem/address_space.h"

namespace gamemem {

struct BuiltSwissTable {
    std::array<std::uint8_t, 32> header{};  // the bytes to place where the table's header lies
    std::uint64_t control = 0;
    std::uint64_t slots = 0;
    std::uint64_t capacity = 0;
    std::vector<std::uint64_t> slotAddresses{};  // where each given slot landed, in the given order
};

// Smallest capacity 2^n - 1 that keeps the table at most 7/8 full (0 for no slots).
std::uint64_t naturalSwissCapacity(std::uint64_t size);

// Places the slots (each at most slotSize bytes, beginning with its key) by a hash of the key
// with linear probing. capacity must be 2^n - 1 and hold every slot. The control array is
// valid even at capacity 0, as the game points an empty table at a static empty group.
BuiltSwissTable buildSwissTable(AddressSpace& space, std::uint64_t slotSize,
                                std::span<const Bytes> slots,
                                std::optional<std::uint64_t> capacity = std::nullopt);

}  // namespace gamemem
