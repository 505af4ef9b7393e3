/*
 * Builds open-addressing hash tables in the game's swiss-table layout: one control byte per slot
 * plus a tail, and a flat slot array in which each slot starts with its 8-byte key. Slots are
 * inserted by linear probing from a mixed hash of the key. The returned table holds the placed
 * addresses, each inserted slot's address in input order, and a header pointing to both arrays.
 */
#include "gamemem/swiss_table.h"

#include <stdexcept>

#include "gamemem/layout/containers.h"

namespace gamemem {

namespace layout_sw = layout::swiss_table;

namespace {

// Control bytes beyond the capacity: a sentinel and a cloned group, as the game keeps them.
constexpr std::uint64_t kControlTail = 16;

std::uint64_t mixKey(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    return key;
}

}  // namespace

std::uint64_t naturalSwissCapacity(std::uint64_t size) {
    std::uint64_t capacity = 0;
    // Capacities step through 0, 1, 3, 7, 15 until seven eighths of the capacity reaches size.
    // Size 7 gives 15, because 7 × 7 / 8 = 6 falls short of 7.
    while (capacity * 7 / 8 < size) {
        capacity = capacity * 2 + 1;
    }
    return capacity;
}

BuiltSwissTable buildSwissTable(AddressSpace& space, std::uint64_t slotSize,
                                std::span<const Bytes> slots,
                                std::optional<std::uint64_t> capacity) {
    BuiltSwissTable table;
    table.capacity = capacity.value_or(naturalSwissCapacity(slots.size()));
    // Capacity must be of the form 2^k − 1, zero included. Because the slots never outnumber it,
    // the probe loop below always finds an empty control byte.
    if (((table.capacity + 1) & table.capacity) != 0 || slots.size() > table.capacity ||
        slotSize < 8) {
        throw std::invalid_argument("gamemem: swiss table cannot hold its slots");
    }

    Bytes control(table.capacity + kControlTail, layout_sw::emptyControl);
    // A sentinel byte sits at the capacity position; the tail after it keeps the empty value.
    control[table.capacity] = 0xFF;
    Bytes slotBytes(table.capacity * slotSize, 0);
    for (const Bytes& slot : slots) {
        if (slot.size() < 8 || slot.size() > slotSize) {
            throw std::invalid_argument(
                "gamemem: swiss slot must hold its key and fit the slot size");
        }
        const std::uint64_t hash = mixKey(load<std::uint64_t>(slot, 0));
        std::uint64_t index = hash % table.capacity;
        while (control[index] != layout_sw::emptyControl) {
            index = (index + 1) % table.capacity;
        }
        // The control byte holds the top 7 bits of the hash, a value from 0 to 127.
        control[index] = static_cast<std::uint8_t>(hash >> 57);
        storeBytes(slotBytes, index * slotSize, slot);
        // This holds the slot index for now; it becomes an address once the slot array has been
        // placed.
        table.slotAddresses.push_back(index);
    }

    table.control = space.place(control);
    // A zero-capacity table has no slot array, so its slots pointer is zero.
    table.slots = table.capacity == 0 ? 0 : space.place(slotBytes);
    for (std::uint64_t& address : table.slotAddresses) {
        address = table.slots + address * slotSize;
    }

    std::span<std::uint8_t> header(table.header);
    store(header, layout_sw::control, table.control);
    store(header, layout_sw::slots, table.slots);
    store(header, layout_sw::size, static_cast<std::uint64_t>(slots.size()));
    store(header, layout_sw::capacity, table.capacity);
    return table;
}

}  // namespace gamemem
