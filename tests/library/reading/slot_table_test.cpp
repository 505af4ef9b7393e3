/*
 * Tests readSlotTable, which walks a paged slot table in a fake game address space and hands each
 * occupied slot, with its game address, to a handler. The fixture builds a table with
 * SlotTableBuilder, places its header, and read() gathers every handed-over slot into visited.
 * Each case then breaks one thing through patchHeader or the fake space's write, fault and
 * change-after-read hooks, and checks both the verdict and which slots were handed over. Covered
 * are slot order, the capacity callback, header shape and size limits, free and tombstoned slots,
 * slot id checks, handler refusal, bad pages, and changes caught by the final re-read of the
 * header.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "gamemem/bytes.h"
#include "gamemem/fake_address_space.h"
#include "gamemem/game_id.h"
#include "gamemem/layout/containers.h"
#include "gamemem/slot_table.h"
#include "reading/game_bytes.h"
#include "reading/slot_table.h"

namespace halvorne {
namespace {

using gamemem::FakeAddressSpace;
using gamemem::IdTag;
using gamemem::makeId;
using gamemem::readThroughAddressSpace;
namespace slot_layout = gamemem::layout::slot_table;

// Default slot: an 8-byte id at offset 0, an 8-byte payload at 8, and eight more bytes that
// slotBytes leaves zero.
constexpr std::uint64_t kSlotTableSlotSize = 24;

// An id, and a payload where the slot has room for one.
gamemem::Bytes slotBytes(std::uint64_t id, std::uint64_t payload,
                         std::uint64_t slotSize = kSlotTableSlotSize) {
    gamemem::Bytes slot(slotSize, 0);
    gamemem::store(std::span<std::uint8_t>(slot), 0, id);
    // The 8-byte slots used by the shift and page-count tests hold only the id, so the payload is
    // left out instead of being stored past the end of the slot.
    if (slotSize >= 16) {
        gamemem::store(std::span<std::uint8_t>(slot), 8, payload);
    }
    return slot;
}

// One slot as read() saw it; the defaulted == lets a whole expected vector be checked with one
// EXPECT_EQ.
struct VisitedSlot {
    std::uint64_t id;
    std::uint64_t payload;
    std::uint64_t address;
    friend bool operator==(const VisitedSlot&, const VisitedSlot&) = default;
};

// A track table placed in a fake game: slots are given by slot number and hold their slot
// number as payload.
class SlotTableTest : public ::testing::Test {
protected:
    // Each slot number becomes a Track id made from that number, with the number again as payload,
    // so a visited slot shows which place it came from. The header is placed last, so
    // headerAddress points at the finished header that patchHeader later edits.
    void build(const std::vector<std::uint32_t>& slotNumbers, gamemem::SlotTableShape shape = {},
               std::uint64_t slotSize = kSlotTableSlotSize) {
        gamemem::SlotTableBuilder builder(space, slotSize, shape);
        for (std::uint32_t number : slotNumbers) {
            builder.add(number, slotBytes(makeId(IdTag::Track, number, 0x77), number, slotSize));
        }
        table = builder.finish();
        headerAddress = space.place(table.header);
    }

    // Clears visited first, so each call reports only its own slots, and returns readSlotTable's
    // verdict unchanged.
    bool read(std::uint64_t slotSize = kSlotTableSlotSize) {
        visited.clear();
        return readSlotTable(
            readThroughAddressSpace, &space, headerAddress, slotSize, halvorne::IdTag::Track,
            [&](std::span<const std::uint8_t> slot, std::uint64_t address) {
                // The payload is read only when the slot has 16 bytes, as slotBytes wrote it; an
                // 8-byte slot records payload 0.
                visited.push_back({loadField<std::uint64_t>(slot, 0),
                                   slot.size() >= 16 ? loadField<std::uint64_t>(slot, 8) : 0,
                                   address});
                // Every slot gets the same answer; setting handlerAnswer to false makes the first
                // slot refuse.
                return handlerAnswer;
            });
    }

    template <typename T>
    void patchHeader(std::size_t offset, T value) {
        // Overwrites a field of the header already placed in the fake space, so it only takes
        // effect after build().
        space.writeValue<T>(headerAddress + offset, value);
    }

    // Reads the table makes before its final re-read of the header.
    std::uint64_t readsBeforeReread() const { return 2 + table.pages.size(); }

    FakeAddressSpace space;
    gamemem::BuiltSlotTable table;
    std::uint64_t headerAddress = 0;
    std::vector<VisitedSlot> visited;
    // Value the handler returns for every slot; false tells the reader to stop.
    bool handlerAnswer = true;
};

// Shift 6 gives 64-slot pages, so slots 1 and 5 sit on page 0 and slot 70 on page 1. They are
// added out of order, yet come back sorted by slot number, each with the address the builder gave
// it.
TEST_F(SlotTableTest, VisitsOccupiedSlotsInSlotOrderWithTheirGameAddresses) {
    build({70, 1, 5}, {.shift = 6});
    ASSERT_TRUE(read());
    const std::vector<VisitedSlot> expected = {
        {makeId(IdTag::Track, 1, 0x77), 1, table.slotAddress(1)},
        {makeId(IdTag::Track, 5, 0x77), 5, table.slotAddress(5)},
        {makeId(IdTag::Track, 70, 0x77), 70, table.slotAddress(70)},
    };
    EXPECT_EQ(expected, visited);
}

// The capacity is told once, before any slot is handed over, as the slots of every page; a
// table whose header breaks a rule tells none.
TEST_F(SlotTableTest, CapacityIsToldOnceBeforeTheSlotsAndOnlyForAValidHeader) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> slots;
        int shift;
        bool breakHeader;
        std::vector<std::uint64_t> told;
    };
    // Capacity is pages times page size: shift 6 means 64 slots a page, so slots {3, 1} need one
    // page (64) and {1, 64, 130} reach page 2, which makes three pages (192). An empty table has
    // no pages and reports 0. A page size of 32 with shift 6 breaks the header, so no capacity is
    // reported.
    const Case cases[] = {
        {"one page", {3, 1}, 6, false, {64}},
        {"three pages", {1, 64, 130}, 6, false, {192}},
        {"empty table", {}, 4, false, {0}},
        {"broken header", {3, 64}, 6, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.slots, {.shift = c.shift});
        if (c.breakHeader) patchHeader<std::uint32_t>(slot_layout::pageSize, 32);
        std::vector<std::uint64_t> told;
        std::size_t slotsBeforeTold = 0;
        const bool read = readSlotTable(
            readThroughAddressSpace, &space, headerAddress, kSlotTableSlotSize,
            halvorne::IdTag::Track,
            [&](std::span<const std::uint8_t>, std::uint64_t) {
                // Counts slots handed over before the first capacity report; the test needs this
                // to stay zero.
                if (told.empty()) ++slotsBeforeTold;
                return true;
            },
            [&](std::uint64_t capacity) { told.push_back(capacity); });
        EXPECT_EQ(read, !c.breakHeader);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(slotsBeforeTold, 0u);
    }
}

TEST_F(SlotTableTest, HeaderRulesBreakTheTable) {
    struct Case {
        const char* name;
        std::function<void()> corrupt;
    };
    const Case cases[] = {
        {"shift 0", [&] { patchHeader<std::int32_t>(slot_layout::shift, 0); }},
        {"shift 17",
         [&] {
             // The page size and mask are kept consistent with shift 17, so only the shift limit
             // is broken.
             patchHeader<std::int32_t>(slot_layout::shift, 17);
             patchHeader<std::uint32_t>(slot_layout::pageSize, 1u << 17);
             patchHeader<std::uint32_t>(slot_layout::mask, (1u << 17) - 1);
         }},
        {"page size not 1 << shift",
         [&] { patchHeader<std::uint32_t>(slot_layout::pageSize, 32); }},
        {"mask not page size - 1", [&] { patchHeader<std::uint32_t>(slot_layout::mask, 64); }},
        {"begin above end",
         [&] { patchHeader<std::uint64_t>(slot_layout::pagesBegin, table.pagePointers + 24); }},
        {"end above capacity end",
         [&] { patchHeader<std::uint64_t>(slot_layout::pagesEnd, table.pagePointers + 32); }},
        {"array length not a multiple of 8",
         [&] { patchHeader<std::uint64_t>(slot_layout::pagesEnd, table.pagePointers + 12); }},
        {"begin not a valid pointer",
         [&] { patchHeader<std::uint64_t>(slot_layout::pagesBegin, 0x1000C); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two pages with one spare page pointer. The two used pointers take 16 bytes, so pagesEnd
        // is pagePointers + 16: setting begin to +24 puts it above end, and setting end to +12
        // leaves a 12-byte array.
        build({3, 64}, {.shift = 6, .sparePagePointers = 1});
        c.corrupt();
        EXPECT_FALSE(read());
        // A bad header is refused before any slot reaches the handler.
        EXPECT_TRUE(visited.empty());
    }
}

TEST_F(SlotTableTest, UnusualShapesBuiltByTheGameAreRefused) {
    for (int shift : {0, 17}) {
        SCOPED_TRACE(shift);
        // Here the builder makes the shift itself, so mask and page size agree with it; shifts 0
        // and 17 are still refused. The 8-byte slots hold only the id.
        build({0}, {.shift = shift}, 8);
        EXPECT_FALSE(read(8));
    }
}

TEST_F(SlotTableTest, PagePointerCapacityIsCappedAt1024Pointers) {
    struct Case {
        std::uint32_t spare;
        bool accepted;
    };
    // Two pages in use.
    const Case cases[] = {{1022, true}, {1023, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spare);
        build({0, 100}, {.shift = 6, .sparePagePointers = c.spare});
        EXPECT_EQ(c.accepted, read());
    }
}

TEST_F(SlotTableTest, SixteenFullSizePagesAreTheMostATableMayHave) {
    struct Case {
        std::uint32_t pages;
        bool accepted;
    };
    const Case cases[] = {{16, true}, {17, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        // Shift 16 gives 65536-slot pages, so pages * 65536 - 1 is the last slot of the last page.
        // For 16 pages that is slot 1048575, on page 15.
        const std::uint32_t lastSlot = c.pages * 65536 - 1;
        build({lastSlot}, {.shift = 16, .minimumPages = c.pages}, 8);
        EXPECT_EQ(c.accepted, read(8));
        // The seventeen-page table is refused before its one slot is handed over.
        EXPECT_EQ(c.accepted ? 1u : 0u, visited.size());
    }
}

TEST_F(SlotTableTest, AnEmptyPageArrayIsAnEmptyTableWhateverItsBegin) {
    // When begin, end and capacity end are equal the page array has no entries, and the read
    // succeeds whatever address they all hold.
    for (std::uint64_t begin : {std::uint64_t{0}, std::uint64_t{0x1234}}) {
        SCOPED_TRACE(begin);
        build({});
        patchHeader<std::uint64_t>(slot_layout::pagesBegin, begin);
        patchHeader<std::uint64_t>(slot_layout::pagesEnd, begin);
        patchHeader<std::uint64_t>(slot_layout::pagesCapacityEnd, begin);
        EXPECT_TRUE(read());
        EXPECT_TRUE(visited.empty());
    }
}

TEST_F(SlotTableTest, FreeSlotsAreSkippedWhateverTheyHold) {
    for (std::uint64_t freeId :
         {std::uint64_t{0x0000123456789ABC}, std::uint64_t{0xFFFF00000000DEAD}}) {
        SCOPED_TRACE(freeId);
        build({0, 2});
        // Slot 1 lies on the same page between the occupied slots 0 and 2. It is overwritten with
        // these ids and filler, and is skipped rather than handed over or treated as an error.
        space.writeBytes(table.slotAddress(1), slotBytes(freeId, 0xCDCDCDCD));
        ASSERT_TRUE(read());
        ASSERT_EQ(2u, visited.size());
        EXPECT_EQ(0u, visited[0].payload);
        EXPECT_EQ(2u, visited[1].payload);
    }
}

TEST_F(SlotTableTest, TombstonedTablesAreRead) {
    // Shift 2 gives 4-slot pages, so slots 1 and 3 share page 0, whose free slots carry the
    // Tombstone tag instead of the default.
    build({1, 3}, {.shift = 2, .freeTag = IdTag::Tombstone});
    ASSERT_TRUE(read());
    EXPECT_EQ(2u, visited.size());
}

TEST_F(SlotTableTest, SlotIdsMustMatchTheirTableAndPlace) {
    struct Case {
        const char* name;
        std::uint64_t id;
        bool accepted;
    };
    // The slot checked is slot 1 of page 1 (shift 2): slot number 5.
    const Case cases[] = {
        {"right tag and number", makeId(IdTag::Track, 5, 0xABCD), true},
        {"number of the slot within its page", makeId(IdTag::Track, 1), false},
        {"number of another slot", makeId(IdTag::Track, 6), false},
        {"another kind", makeId(IdTag::Station, 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({0, 5}, {.shift = 2});
        space.writeBytes(table.slotAddress(5), slotBytes(c.id, 5));
        EXPECT_EQ(c.accepted, read());
    }
}

TEST_F(SlotTableTest, AHandlerRefusingASlotBreaksTheTable) {
    build({0, 1});
    handlerAnswer = false;
    // Reading stops at the first refused slot, so exactly one slot is recorded.
    EXPECT_FALSE(read());
    EXPECT_EQ(1u, visited.size());
}

TEST_F(SlotTableTest, BrokenPagesBreakTheTable) {
    struct Case {
        const char* name;
        std::function<void()> corrupt;
    };
    // failRead counts reads from 1: the header comes first, then the page-pointer array, then one
    // read per page. With two pages, read 4 is the second page.
    const Case cases[] = {
        {"second page unreadable", [&] { space.failRead(4); }},
        {"page pointer array unreadable", [&] { space.failRead(2); }},
        {"header unreadable", [&] { space.failRead(1); }},
        {"page pointer misaligned",
         [&] { space.writeValue<std::uint64_t>(table.pagePointers + 8, table.pages[1] + 4); }},
        {"page pointer zero", [&] { space.writeValue<std::uint64_t>(table.pagePointers, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shift 2 with slots 0 and 4 gives two pages of four slots.
        build({0, 4}, {.shift = 2});
        c.corrupt();
        EXPECT_FALSE(read());
        // Clears the injected fault so it cannot reach the next case.
        space.clearFaults();
    }
}

// readsBeforeReread here is 2 + 2 = 4, so each change lands after both pages have been read but
// before the final re-read. Every slot has already been handed over (two visited), yet the read
// fails because the re-read header or page-pointer array no longer matches.
TEST_F(SlotTableTest, ChangesBeforeTheFinalRereadBreakTheTableEvenWithGoodSlots) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"unread header word",
         [&] { space.changeValueAfterRead<std::uint32_t>(readsBeforeReread(), headerAddress, 1); }},
        {"page-pointer capacity",
         [&] {
             space.changeValueAfterRead<std::uint64_t>(
                 readsBeforeReread(), headerAddress + slot_layout::pagesCapacityEnd,
                 table.pagePointers + 16);
         }},
        {"page pointer",
         [&] {
             space.changeValueAfterRead<std::uint64_t>(readsBeforeReread(), table.pagePointers,
                                                       table.pages[1]);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With one spare pointer the capacity end starts beyond pagePointers + 16, so writing +16
        // is a change the re-read must notice.
        build({0, 4}, {.shift = 2, .sparePagePointers = 1});
        c.change();
        EXPECT_FALSE(read());
        EXPECT_EQ(2u, visited.size());
    }
}

}  // namespace
}  // namespace halvorne
