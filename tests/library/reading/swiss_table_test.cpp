/*
 * Tests readSwissTable. The reader fetches a hash table's header and its control and slot arrays
 * from a fake address space, hands each full slot and its index to a handler, and leaves what it
 * read in a SwissTableCopy. The fixture builds tables of 16-byte key/value slots with
 * buildSwissTable and records the keys and indexes the handler sees. Cases cover index order,
 * header and size rules, the caller's capacity limit, zero capacity, handler refusal and
 * unreadable reads.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "gamemem/bytes.h"
#include "gamemem/fake_address_space.h"
#include "gamemem/game_id.h"
#include "gamemem/layout/containers.h"
#include "gamemem/swiss_table.h"
#include "reading/game_bytes.h"
#include "reading/swiss_table.h"

namespace halvorne {
namespace {

using gamemem::FakeAddressSpace;
using gamemem::IdTag;
using gamemem::makeId;
using gamemem::readThroughAddressSpace;
namespace swiss_layout = gamemem::layout::swiss_table;

constexpr std::uint64_t kSwissSlotSize = 16;
// Default limit passed by read(); it is well above every capacity built here.
constexpr std::uint64_t kCapacityLimit = 0xFFFFF;

gamemem::Bytes slotOf(std::uint64_t key, std::uint64_t value) {
    gamemem::Bytes slot(kSwissSlotSize, 0);
    gamemem::store(std::span<std::uint8_t>(slot), 0, key);
    gamemem::store(std::span<std::uint8_t>(slot), 8, value);
    return slot;
}

class SwissTableTest : public ::testing::Test {
protected:
    // Slot i holds the Signal id for i as key and 100 + i as value. With no capacity given,
    // buildSwissTable picks one.
    void build(std::uint64_t slotCount, std::optional<std::uint64_t> capacity = std::nullopt) {
        std::vector<gamemem::Bytes> slots;
        for (std::uint64_t i = 0; i < slotCount; ++i) {
            slots.push_back(slotOf(makeId(IdTag::Signal, static_cast<std::uint32_t>(i)), 100 + i));
        }
        table = gamemem::buildSwissTable(space, kSwissSlotSize, slots, capacity);
        headerAddress = space.place(table.header);
    }

    // Clears keys and indexes so each call reports only its own slots; copy is inspected after the
    // call.
    bool read(std::uint64_t capacityLimit = kCapacityLimit) {
        keys.clear();
        indexes.clear();
        return readSwissTable(
            readThroughAddressSpace, &space, headerAddress, kSwissSlotSize, capacityLimit,
            [&](std::span<const std::uint8_t> slot, std::uint64_t index) {
                keys.push_back(loadField<std::uint64_t>(slot, 0));
                indexes.push_back(index);
                return handlerAnswer;
            },
            copy);
    }

    // Writes one 8-byte header field in place; it must follow build().
    void patch(std::size_t offset, std::uint64_t value) {
        space.writeValue<std::uint64_t>(headerAddress + offset, value);
    }

    FakeAddressSpace space;
    gamemem::BuiltSwissTable table;
    std::uint64_t headerAddress = 0;
    SwissTableCopy copy;
    std::vector<std::uint64_t> keys;
    std::vector<std::uint64_t> indexes;
    bool handlerAnswer = true;
};

TEST_F(SwissTableTest, HandsOverEveryFullSlotInIndexOrder) {
    // Five keys in 15 slots. Where a key lands is up to the table, so indexes must rise but keys
    // are compared only after sorting.
    build(5, 15);
    ASSERT_TRUE(read());
    ASSERT_EQ(5u, keys.size());
    EXPECT_TRUE(std::is_sorted(indexes.begin(), indexes.end()));
    std::vector<std::uint64_t> sortedKeys = keys;
    std::sort(sortedKeys.begin(), sortedKeys.end());
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(makeId(IdTag::Signal, i), sortedKeys[i]);
    }
    // The copy holds one control byte and one 16-byte slot per capacity unit, and the header's
    // control pointer as built.
    EXPECT_EQ(15u, copy.control.size());
    EXPECT_EQ(15u * kSwissSlotSize, copy.slots.size());
    EXPECT_EQ(table.control, copy.header.control);
}

TEST_F(SwissTableTest, HeaderAndCountRules) {
    struct Case {
        const char* name;
        std::function<void()> corrupt;
        std::uint64_t capacityLimit;
        bool accepted;
    };
    // Built as three full slots in capacity 7: size 8 exceeds the capacity, size 2 is below the
    // three full slots, and a caller limit of 7 allows the table while a limit of 3 does not.
    // Capacity 6 is refused, and so is an all-ones capacity even under an all-ones limit.
    const Case cases[] = {
        {"as built", [] {}, kCapacityLimit, true},
        {"capacity 6", [&] { patch(swiss_layout::capacity, 6); }, kCapacityLimit, false},
        {"size above capacity", [&] { patch(swiss_layout::size, 8); }, kCapacityLimit, false},
        {"size below the full slots", [&] { patch(swiss_layout::size, 2); }, kCapacityLimit, false},
        {"control pointer misaligned", [&] { patch(swiss_layout::control, table.control + 1); },
         kCapacityLimit, false},
        {"slots pointer zero", [&] { patch(swiss_layout::slots, 0); }, kCapacityLimit, false},
        {"capacity at the use's limit", [] {}, 7, true},
        {"capacity above the use's limit", [] {}, 3, false},
        {"capacity of all ones", [&] { patch(swiss_layout::capacity, UINT64_MAX); }, UINT64_MAX,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(3, 7);
        c.corrupt();
        EXPECT_EQ(c.accepted, read(c.capacityLimit));
    }
}

TEST_F(SwissTableTest, CapacityZeroIsEmptyAndReadsNothingMore) {
    build(0, 0);
    // A zero slots pointer is allowed when the capacity is 0; the read then takes exactly one
    // read, the header, and touches no array.
    patch(swiss_layout::slots, 0);
    const std::uint64_t readsBefore = space.readCount();
    EXPECT_TRUE(read());
    EXPECT_EQ(1u, space.readCount() - readsBefore);
    EXPECT_TRUE(keys.empty());
}

TEST_F(SwissTableTest, CapacityZeroWithASizeFails) {
    build(0, 0);
    // A non-zero size is refused when the capacity is 0.
    patch(swiss_layout::size, 1);
    EXPECT_FALSE(read());
}

TEST_F(SwissTableTest, ARefusedSlotFailsTheTable) {
    build(3, 7);
    handlerAnswer = false;
    // The refused slot is the last one recorded.
    EXPECT_FALSE(read());
    EXPECT_EQ(1u, keys.size());
}

TEST_F(SwissTableTest, UnreadableArraysFail) {
    // Reads 1 to 3 are the header and then the two arrays; failing any one of them fails the
    // table.
    for (std::uint64_t failing : {1, 2, 3}) {
        SCOPED_TRACE(failing);
        build(3, 7);
        space.failRead(failing);
        EXPECT_FALSE(read());
        space.clearFaults();
    }
}

}  // namespace
}  // namespace halvorne
