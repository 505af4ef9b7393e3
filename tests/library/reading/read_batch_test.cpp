/*
 * Tests reading several blocks of game memory in one call. It runs once through
 * boundedRemoteReadBatch over a fake raw batch read and once through a GameReader with no batch
 * form, which reads block by block. Each block is either read whole into its destination and
 * marked done, or marked not done. The call succeeds only when every block was read, and blocks
 * outside the accepted address range never reach the raw read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "fake_batch_read.h"
#include "gamemem/fake_address_space.h"
#include "reading/bounded_read.h"
#include "reading/read_callback.h"

namespace halvorne {
namespace {

using gamemem::FakeAddressSpace;
using gamemem::readThroughAddressSpace;
using testing::readFakeBatch;

constexpr std::uint64_t kMapped = 0x20000;
constexpr std::uint64_t kMappedSize = 0x100;

struct BlockCase {
    std::uint64_t address;
    std::uint64_t size;
    bool read;     // read whole, with the game's bytes in its destination
    bool reaches;  // asked of the raw read at all
};

struct BatchCase {
    const char* name;
    std::vector<BlockCase> blocks;
};

// Blocks below 0x10000 or past the top of user space are refused before any raw read, while a
// zero-size block still reaches the raw read and counts as read.
const std::vector<BatchCase> kBatchCases = {
    {"empty batch", {}},
    {"every block mapped", {{kMapped, 8, true, true}, {kMapped + 0x40, 16, true, true}}},
    {"the same block twice", {{kMapped, 32, true, true}, {kMapped, 32, true, true}}},
    {"unmapped block between mapped ones",
     {{kMapped, 8, true, true}, {0x50000, 8, false, true}, {kMapped + 8, 8, true, true}}},
    {"block running past the mapping",
     {{kMapped + kMappedSize - 8, 16, false, true}, {kMapped, 4, true, true}}},
    {"block below the lowest address", {{0xFFF8, 8, false, false}, {kMapped, 8, true, true}}},
    {"block past the top of user space",
     {{kMapped, 8, true, true}, {0x7FFFFFFFFFFE, 2, false, false}, {kMapped + 16, 8, true, true}}},
    {"empty block", {{kMapped, 0, true, true}, {kMapped + 24, 8, true, true}}},
};

// The parameter picks the reader: true for the bounded batch, false for the single-read fallback.
class ReadBatchTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> bytes(kMappedSize);
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
        space.map(kMapped, bytes);
    }

    // Reads the case's blocks through the reader under test: the bounded batch over a raw
    // batch, or a reader without batch form that falls back to the single bounded read.
    bool readBatch(std::vector<ReadBlock>& blocks) {
        if (GetParam()) {
            return boundedRemoteReadBatch(readFakeBatch, &space, blocks.data(), blocks.size());
        }
        // With a null batch routine, the reader falls back to its single-read routine for each
        // block.
        const GameReader reader{boundedSingleRead, nullptr, &space};
        return reader.readBlocks(blocks);
    }

    // Matches the single-read callback shape, so boundedRemoteRead can serve as the reader's
    // per-block routine.
    static bool boundedSingleRead(void* space, std::uint64_t address, void* destination,
                                  std::uint64_t size) {
        return boundedRemoteRead(readThroughAddressSpace, space, address, destination, size);
    }

    FakeAddressSpace space;
};

TEST_P(ReadBatchTest, ReadsEachBlockWholeOrMarksItUnread) {
    for (const BatchCase& c : kBatchCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::uint8_t>> buffers;
        std::vector<ReadBlock> blocks;
        for (const BlockCase& b : c.blocks) {
            buffers.emplace_back(b.size, std::uint8_t{0});
        }
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            // A stale `done` from an earlier batch must not survive a failed read.
            blocks.push_back(
                ReadBlock{c.blocks[i].address, buffers[i].data(), c.blocks[i].size, true});
        }
        const std::uint64_t readsBefore = space.readCount();
        bool allRead = true;
        // One raw read is expected for each block that reaches the raw read, whether mapped or
        // not.
        std::uint64_t reaching = 0;
        for (const BlockCase& b : c.blocks) {
            allRead = allRead && b.read;
            reaching += b.reaches ? 1 : 0;
        }

        EXPECT_EQ(allRead, readBatch(blocks));
        EXPECT_EQ(reaching, space.readCount() - readsBefore);
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            SCOPED_TRACE(i);
            const BlockCase& b = c.blocks[i];
            EXPECT_EQ(b.read, blocks[i].done);
            // A zero-size block has no bytes to check.
            if (b.read && b.size > 0) {
                // The fake space holds 1, 2, 3, ... from kMapped on.
                EXPECT_EQ(buffers[i].front(), std::uint8_t(b.address - kMapped + 1));
                EXPECT_EQ(buffers[i].back(), std::uint8_t(b.address - kMapped + b.size));
            }
        }
    }
}

TEST_P(ReadBatchTest, AFailingRawReadFailsOnlyItsBlock) {
    std::uint64_t values[3] = {};
    // Making the second raw read fail shows the batch carries on past a failed block rather than
    // stopping.
    std::vector<ReadBlock> blocks = {
        {kMapped, &values[0], 8}, {kMapped + 8, &values[1], 8}, {kMapped + 16, &values[2], 8}};
    space.failRead(2);  // the second raw read from here on

    EXPECT_FALSE(readBatch(blocks));
    EXPECT_TRUE(blocks[0].done);
    EXPECT_FALSE(blocks[1].done);
    EXPECT_TRUE(blocks[2].done);
}

// Without a raw batch routine, or with an empty GameReader, the call fails and clears done even
// where it was set beforehand.
TEST(ReadBatch, RefusesEveryBlockWithoutRawBatchRead) {
    std::uint64_t value = 0;
    ReadBlock block{kMapped, &value, 8, true};
    EXPECT_FALSE(boundedRemoteReadBatch(nullptr, nullptr, &block, 1));
    EXPECT_FALSE(block.done);
    const GameReader reader{};
    block.done = true;
    EXPECT_FALSE(reader.readBlocks(std::span<ReadBlock>(&block, 1)));
    EXPECT_FALSE(block.done);
}

// Runs every ReadBatchTest under both reader forms, named after the form.
INSTANTIATE_TEST_SUITE_P(BatchForms, ReadBatchTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BoundedBatch" : "SingleReadFallback";
                         });

}  // namespace
}  // namespace halvorne
