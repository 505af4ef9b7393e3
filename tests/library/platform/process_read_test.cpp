#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/process.h"

namespace halvorne::platform {
namespace {

// Our own process read through a pidfd, over two readable pages followed by one that is not
// mapped, so that blocks can be readable, unreadable, or run from one into the other.
class ProcessBatchReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
        void* mapped =
            mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        base = reinterpret_cast<std::uint64_t>(mapped);
        auto* bytes = static_cast<std::uint8_t*>(mapped);
        for (std::uint64_t i = 0; i < 2 * page; ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        ASSERT_EQ(0, munmap(bytes + 2 * page, page));
        ASSERT_TRUE(process.open(currentProcessId()));
    }

    void TearDown() override { munmap(reinterpret_cast<void*>(base), 2 * page); }

    std::uint64_t unmapped() const { return base + 2 * page; }

    std::uint64_t page = 0;
    std::uint64_t base = 0;
    Process process;
};

struct Block {
    std::uint64_t offset;  // from the first readable page
    std::uint64_t size;
};

TEST_F(ProcessBatchReadTest, MarksExactlyTheBlocksTheSingleReadReads) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
    };
    const std::uint64_t end = 2 * page;
    const Case cases[] = {
        {"nothing", {}},
        {"one block", {{16, 64}}},
        {"blocks in any order, overlapping", {{page, 100}, {0, 8}, {4, 8}, {page - 4, 8}}},
        {"unreadable first", {{end, 8}, {0, 8}, {page, 8}}},
        {"unreadable in the middle", {{0, 8}, {end + 8, 8}, {8, 8}}},
        {"running off the mapping", {{0, 8}, {end - 8, 16}, {16, 8}}},
        {"unreadable last", {{0, 8}, {end, 1}}},
        {"empty blocks", {{0, 0}, {end, 0}, {8, 8}}},
        {"blocks that follow each other", {{0, 8}, {8, 8}, {16, 100}, {116, 4}}},
        {"following blocks running off the mapping",
         {{end - 16, 8}, {end - 8, 8}, {end, 8}, {0, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::uint8_t>> batch;
        std::vector<std::vector<std::uint8_t>> single;
        std::vector<ReadBlock> blocks;
        std::vector<bool> singleRead;
        for (const Block& b : c.blocks) {
            batch.emplace_back(b.size, std::uint8_t{0});
            single.emplace_back(b.size, std::uint8_t{0});
        }
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            blocks.push_back({base + c.blocks[i].offset, batch[i].data(), c.blocks[i].size, true});
            singleRead.push_back(
                process.read(base + c.blocks[i].offset, single[i].data(), c.blocks[i].size));
        }
        const bool all = process.read(blocks.data(), blocks.size());

        bool allSingle = true;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(singleRead[i], blocks[i].done);
            if (singleRead[i]) {
                EXPECT_EQ(single[i], batch[i]);
            }
            allSingle = allSingle && singleRead[i];
        }
        EXPECT_EQ(allSingle, all);
    }
}

// More blocks than one system call takes, with unreadable ones on both sides of the boundary.
TEST_F(ProcessBatchReadTest, ReadsBatchesLongerThanOneCallTakes) {
    constexpr std::size_t kCount = 2500;
    std::vector<std::uint64_t> values(kCount, 0);
    std::vector<ReadBlock> blocks;
    for (std::size_t i = 0; i < kCount; ++i) {
        const bool unreadable = i == 1023 || i == 1024 || i == 2048 || i == kCount - 1;
        const std::uint64_t address = unreadable ? unmapped() : base + (i * 8) % (2 * page);
        blocks.push_back({address, &values[i], 8});
    }
    EXPECT_FALSE(process.read(blocks.data(), blocks.size()));
    for (std::size_t i = 0; i < kCount; ++i) {
        SCOPED_TRACE(i);
        const bool unreadable = blocks[i].address == unmapped();
        EXPECT_EQ(!unreadable, blocks[i].done);
        if (!unreadable) {
            std::uint64_t expected = 0;
            std::memcpy(&expected, reinterpret_cast<const void*>(blocks[i].address), 8);
            EXPECT_EQ(expected, values[i]);
        }
    }
}

}  // namespace
}  // namespace halvorne::platform
