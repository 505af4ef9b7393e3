#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "fake_batch_read.h"
#include "gamemem/fake_address_space.h"
#include "reading/read_ahead.h"

namespace halvorne {
namespace {

using gamemem::FakeAddressSpace;
using gamemem::readThroughAddressSpace;
using testing::readFakeBatch;

constexpr std::uint64_t kMappedBlock = 0x30000;

struct Read {
    std::uint64_t address;
    std::uint64_t size;
};

struct AheadCase {
    const char* name;
    std::vector<Read> planned;  // one item's expected reads
    std::vector<Read> made;     // the reads the item then makes
    std::uint64_t gameReads;    // how many of them reach the game
};

// Reads the item makes are served from the batch while they follow the plan; from the first
// that does not (another place, another size, one more than planned, or a planned block that
// could not be read) every read goes to the game, and is counted as off the plan.
TEST(ReadAhead, ServesReadsWhileTheyComeAsPlanned) {
    const std::vector<AheadCase> cases = {
        {"as planned",
         {{kMappedBlock, 8}, {kMappedBlock + 8, 16}, {kMappedBlock, 8}},
         {{kMappedBlock, 8}, {kMappedBlock + 8, 16}, {kMappedBlock, 8}},
         0},
        {"fewer than planned", {{kMappedBlock, 8}, {kMappedBlock + 8, 16}}, {{kMappedBlock, 8}}, 0},
        {"one more than planned",
         {{kMappedBlock, 8}},
         {{kMappedBlock, 8}, {kMappedBlock + 8, 8}},
         1},
        {"another size",
         {{kMappedBlock, 8}, {kMappedBlock + 8, 8}},
         {{kMappedBlock, 16}, {kMappedBlock + 8, 8}},
         2},
        {"off course in the middle",
         {{kMappedBlock, 8}, {kMappedBlock + 8, 8}, {kMappedBlock + 16, 8}},
         {{kMappedBlock, 8}, {kMappedBlock + 64, 8}, {kMappedBlock + 16, 8}},
         2},
        {"a planned block that could not be read",
         {{kMappedBlock, 8}, {0x90000, 8}, {kMappedBlock + 16, 8}},
         {{kMappedBlock, 8}, {0x90000, 8}, {kMappedBlock + 16, 8}},
         2},
        {"nothing planned", {}, {{kMappedBlock, 8}}, 1},
    };
    for (const AheadCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAddressSpace space;
        std::vector<std::uint8_t> bytes(0x100);
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
        space.map(kMappedBlock, bytes);
        std::uint64_t offPlan = 0;
        ReadAhead ahead(GameReader{readThroughAddressSpace, readFakeBatch, &space, &offPlan});
        for (const Read& read : c.planned) ahead.expect(read.address, read.size);
        ahead.endItem();
        ahead.readPlanned();

        const std::uint64_t before = space.readCount();
        void* context = ahead.serve(0);
        for (const Read& read : c.made) {
            std::vector<std::uint8_t> got(read.size, 0);
            const bool mapped =
                read.address >= kMappedBlock && read.address + read.size <= kMappedBlock + 0x100;
            EXPECT_EQ(mapped, ReadAhead::read(context, read.address, got.data(), read.size));
            if (mapped) {
                EXPECT_EQ(got.front(), std::uint8_t(read.address - kMappedBlock + 1));
            }
        }
        EXPECT_EQ(c.gameReads, space.readCount() - before);
        EXPECT_EQ(c.gameReads, offPlan);
    }
}

// Each item is served its own planned reads, whatever the items before it made.
TEST(ReadAhead, ServesEachItemItsOwnReads) {
    FakeAddressSpace space;
    std::vector<std::uint8_t> bytes(0x100);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    space.map(kMappedBlock, bytes);
    ReadAhead ahead(GameReader{readThroughAddressSpace, readFakeBatch, &space});
    for (std::uint64_t item = 0; item < 3; ++item) {
        ahead.expect(kMappedBlock + item * 8, 8);
        ahead.expect(kMappedBlock + item * 8, 8);
        ahead.endItem();
    }
    ahead.readPlanned();
    EXPECT_EQ(3u, ahead.items());
    const std::uint64_t before = space.readCount();
    for (std::uint64_t item : {2u, 0u, 1u}) {
        void* context = ahead.serve(item);
        for (int twice = 0; twice < 2; ++twice) {
            std::uint8_t got[8] = {};
            EXPECT_TRUE(ReadAhead::read(context, kMappedBlock + item * 8, got, 8));
            EXPECT_EQ(std::uint8_t(item * 8 + 1), got[0]);
        }
    }
    EXPECT_EQ(0u, space.readCount() - before);
}

}  // namespace
}  // namespace halvorne
