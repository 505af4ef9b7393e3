/*
 * Tests SlotTableBuilder by building paged slot tables in a FakeAddressSpace, placing the returned
 * header, and reading every word back through the layout::slot_table offsets. Each case adds slots
 * whose first eight bytes hold a Track id and whose other bytes hold a fill byte. It then walks
 * every page pointer between pagesBegin and pagesEnd and every slot in each page, so unused slots
 * are checked for the free id as well as used slots for theirs. Two smaller tests cover a table
 * with no slots and a slot that is longer than the slot size.
 */
#include "gamemem/slot_table.h"

#include <gtest/gtest.h>

#include "gamemem/fake_address_space.h"
#include "gamemem/layout/containers.h"
#include "read_back.h"

namespace gamemem {
namespace {

namespace st = layout::slot_table;
using testing::readBack;

// Builds one slot image of slotSize bytes of fill, with the id stored over the first eight bytes,
// so the id word can be told apart from the rest of the slot.
Bytes slotWithId(std::uint64_t id, std::uint64_t slotSize, std::uint8_t fill) {
    Bytes slot(slotSize, fill);
    store(std::span<std::uint8_t>(slot), 0, id);
    return slot;
}

TEST(SlotTable, HeaderPagesAndSlotsReadBackAtTheirOffsets) {
    struct Case {
        const char* name;
        SlotTableShape shape;
        std::uint64_t slotSize;
        std::vector<std::uint32_t> slotNumbers;
        std::uint64_t expectedPages;
    };
    // A page holds 1 << shift slots, and the page count follows from the highest slot number. With
    // shift 1, slot 5 lies on page 5 >> 1 = 2, so three pages are expected. With shift 3, slot 9
    // lies on page 1, giving two. minimumPages forces two pages even when no slot is added.
    const Case cases[] = {
        {"one page", {.shift = 2}, 40, {0, 1, 3}, 1},
        {"slots on later pages", {.shift = 1}, 24, {0, 5}, 3},
        {"spare page pointers", {.shift = 3, .sparePagePointers = 5}, 16, {9}, 2},
        {"minimum pages without slots", {.shift = 4, .minimumPages = 2}, 16, {}, 2},
        {"tombstoned free slots", {.shift = 2, .freeTag = IdTag::Tombstone}, 32, {2}, 1},
        {"largest page", {.shift = 16}, 16, {65535}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAddressSpace space;
        SlotTableBuilder builder(space, c.slotSize, c.shape);
        for (std::uint32_t number : c.slotNumbers) {
            builder.add(number, slotWithId(makeId(IdTag::Track, number), c.slotSize, 0x11));
        }
        const BuiltSlotTable table = builder.finish();
        const std::uint64_t header = space.place(table.header);

        // The page size and mask both follow from the shift: shift 2 gives four slots per page and
        // a mask of 3.
        const std::uint32_t pageSize = 1u << c.shape.shift;
        EXPECT_EQ(readBack<std::int32_t>(space, header + st::shift), c.shape.shift);
        EXPECT_EQ(readBack<std::uint32_t>(space, header + st::pageSize), pageSize);
        EXPECT_EQ(readBack<std::uint32_t>(space, header + st::mask), pageSize - 1);
        const auto begin = readBack<std::uint64_t>(space, header + st::pagesBegin);
        const auto end = readBack<std::uint64_t>(space, header + st::pagesEnd);
        const auto capacityEnd = readBack<std::uint64_t>(space, header + st::pagesCapacityEnd);
        // Page pointers are 8 bytes wide, so a byte distance divided by 8 is a pointer count.
        // ASSERT ends the case before the walk below reads a wrong number of pages.
        ASSERT_EQ((end - begin) / 8, c.expectedPages);
        // The unused room between pagesEnd and pagesCapacityEnd must equal sparePagePointers
        // exactly, not merely be at least that.
        EXPECT_EQ((capacityEnd - end) / 8, c.shape.sparePagePointers);

        for (std::uint64_t p = 0; p < c.expectedPages; ++p) {
            const auto page = readBack<std::uint64_t>(space, begin + p * 8);
            // Each page must be mapped for pageSize * slotSize bytes, so a page that only covers
            // its first slot fails here.
            EXPECT_TRUE(space.isMapped(page, pageSize * c.slotSize))
                << "page " << p << " is not whole";
            for (std::uint64_t k = 0; k < pageSize; ++k) {
                // Rebuilds the slot number from page and index: with shift 2, page 1 index 3 is
                // slot 7.
                const std::uint32_t number = static_cast<std::uint32_t>((p << c.shape.shift) + k);
                const bool used = std::find(c.slotNumbers.begin(), c.slotNumbers.end(), number) !=
                                  c.slotNumbers.end();
                const auto id = readBack<std::uint64_t>(space, page + k * c.slotSize);
                // An unused slot must hold the shape's free tag with index 0, so the tombstone
                // case gives a different expected word than the default.
                const std::uint64_t expectedId =
                    used ? makeId(IdTag::Track, number) : makeId(c.shape.freeTag, 0);
                ASSERT_EQ(id, expectedId) << "slot " << number;
                if (used) {
                    EXPECT_EQ(table.slotAddress(number), page + k * c.slotSize);
                    // Byte 8 is the first byte after the id word, so it shows that the 0x11 fill
                    // was copied along with the id.
                    EXPECT_EQ(readBack<std::uint8_t>(space, page + k * c.slotSize + 8), 0x11);
                }
            }
        }
    }
}

TEST(SlotTable, EmptyTableHasNoPagePointers) {
    FakeAddressSpace space;
    const BuiltSlotTable table = SlotTableBuilder(space, 16).finish();
    // The pointers are plain words inside table.header, so they are read from the unplaced bytes
    // without placing the header.
    EXPECT_EQ(load<std::uint64_t>(table.header, st::pagesBegin), 0u);
    EXPECT_EQ(load<std::uint64_t>(table.header, st::pagesEnd), 0u);
    EXPECT_EQ(load<std::uint64_t>(table.header, st::pagesCapacityEnd), 0u);
    EXPECT_THROW(table.slotAddress(0), std::out_of_range);
}

TEST(SlotTable, RefusesSlotsLargerThanTheSlotSize) {
    FakeAddressSpace space;
    SlotTableBuilder builder(space, 16);
    // A 17-byte slot for a 16-byte table must be refused rather than cut to size.
    EXPECT_THROW(builder.add(0, Bytes(17)), std::invalid_argument);
}

}  // namespace
}  // namespace gamemem
