/*
 * Tests buildSwissTable by building tables of keyed slots in a FakeAddressSpace, placing the
 * header, and reading back the control pointer, slot array, size and capacity at the
 * layout::swiss_table offsets. A slot counts as full when its control byte has the high bit clear.
 * The test gathers the key and value words of the full slots and checks that they are exactly the
 * input keys, each once. It also checks that slotAddresses[i] leads to input slot i. A last test
 * checks which explicit capacities are refused.
 */
#include "gamemem/swiss_table.h"

#include <gtest/gtest.h>

#include <map>

#include "gamemem/fake_address_space.h"
#include "gamemem/game_id.h"
#include "gamemem/layout/containers.h"
#include "read_back.h"

namespace gamemem {
namespace {

namespace sw = layout::swiss_table;
using testing::readBack;
using testing::readBytes;

// Slot image with the key in word 0 and key * 3 in word 1, so each value can be checked against
// its own key.
Bytes keyedSlot(std::uint64_t key, std::uint64_t slotSize) {
    Bytes slot(slotSize, 0);
    store(std::span<std::uint8_t>(slot), 0, key);
    store(std::span<std::uint8_t>(slot), 8, key * 3);
    return slot;
}

TEST(SwissTable, FullSlotsMatchControlBytesAndSize) {
    struct Case {
        const char* name;
        std::uint64_t slotSize;
        std::uint64_t count;
        std::optional<std::uint64_t> capacity;
        std::uint64_t expectedCapacity;
    };
    // With no capacity given, one slot expects capacity 3, seven slots expect 15 rather than 7,
    // and a thousand expect 2047. An explicit capacity of 7 is kept even though all seven slots
    // are then full. An empty table expects capacity 0.
    const Case cases[] = {
        {"empty", 16, 0, std::nullopt, 0},           {"one slot", 16, 1, std::nullopt, 3},
        {"seven of eight", 32, 7, std::nullopt, 15}, {"full to capacity", 16, 7, 7, 7},
        {"many", 16, 1000, std::nullopt, 2047},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAddressSpace space;
        std::vector<Bytes> slots;
        for (std::uint64_t i = 0; i < c.count; ++i) {
            slots.push_back(
                keyedSlot(makeId(IdTag::Signal, static_cast<std::uint32_t>(i)), c.slotSize));
        }
        const BuiltSwissTable table = buildSwissTable(space, c.slotSize, slots, c.capacity);
        const std::uint64_t header = space.place(table.header);

        const auto control = readBack<std::uint64_t>(space, header + sw::control);
        const auto slotArray = readBack<std::uint64_t>(space, header + sw::slots);
        EXPECT_EQ(readBack<std::uint64_t>(space, header + sw::size), c.count);
        const auto capacity = readBack<std::uint64_t>(space, header + sw::capacity);
        ASSERT_EQ(capacity, c.expectedCapacity);
        // Even with capacity 0 the control pointer must be nonzero and 8-byte aligned.
        EXPECT_NE(control, 0u) << "even an empty table points at control bytes";
        EXPECT_EQ(control % 8, 0u);

        // Only the first capacity control bytes are read; each one pairs with the slot at the same
        // index.
        const Bytes controlBytes = readBytes(space, control, capacity);
        std::map<std::uint64_t, std::uint64_t> found;  // key -> value word
        for (std::uint64_t i = 0; i < capacity; ++i) {
            // A control byte with the high bit set is skipped; only bytes with it clear mark full
            // slots.
            if ((controlBytes[i] & 0x80) == 0) {
                found[readBack<std::uint64_t>(space, slotArray + i * c.slotSize)] =
                    readBack<std::uint64_t>(space, slotArray + i * c.slotSize + 8);
            }
        }
        // The map collapses repeated keys, so a key written twice leaves fewer entries than count
        // and fails here, as does a missing key.
        ASSERT_EQ(found.size(), c.count);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const auto key = load<std::uint64_t>(slots[i], 0);
            ASSERT_EQ(found.count(key), 1u) << "key " << key << " not in a full slot";
            EXPECT_EQ(found[key], key * 3);
            EXPECT_EQ(readBack<std::uint64_t>(space, table.slotAddresses[i]), key);
        }
    }
}

TEST(SwissTable, RefusesCapacitiesThatAreNotAPowerOfTwoMinusOneOrTooSmall) {
    FakeAddressSpace space;
    const std::vector<Bytes> slots = {keyedSlot(1, 16), keyedSlot(2, 16)};
    // Capacity 6 is not a power of two minus one.
    EXPECT_THROW(buildSwissTable(space, 16, slots, 6), std::invalid_argument);
    // Capacity 1 has the right form but is too small for two slots.
    EXPECT_THROW(buildSwissTable(space, 16, slots, 1), std::invalid_argument);
    // Capacity 3 has the right form and is large enough for the two slots.
    EXPECT_NO_THROW(buildSwissTable(space, 16, slots, 3));
}

}  // namespace
}  // namespace gamemem
