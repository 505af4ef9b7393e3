#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gamemem/fake_address_space.h"
#include "reading/bounded_read.h"

namespace halvorne {
namespace {

using gamemem::FakeAddressSpace;
using gamemem::readThroughAddressSpace;

class BoundedReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        space.map(0x10000, 0x1000);
        // The last page below the top of user space, so reads can end exactly at the bound.
        space.map(0x7FFFFFFF0000, 0x10000);
    }

    bool read(std::uint64_t address, std::uint64_t size) {
        buffer.assign(size < 64 ? size : 64, 0);
        return boundedRemoteRead(readThroughAddressSpace, &space, address, buffer.data(), size);
    }

    FakeAddressSpace space;
    std::vector<std::uint8_t> buffer;
};

TEST_F(BoundedReadTest, RefusesRangesOutsideUserSpaceWithoutReading) {
    struct Case {
        const char* name;
        std::uint64_t address;
        std::uint64_t size;
        bool reaches;
        bool succeeds;
    };
    const Case cases[] = {
        {"just below the lowest address", 0xFFFF, 1, false, false},
        {"lowest address", 0x10000, 1, true, true},
        {"last byte of user space", 0x7FFFFFFFFFFE, 1, true, true},
        {"one byte past user space", 0x7FFFFFFFFFFE, 2, false, false},
        {"address zero", 0, 1, false, false},
        {"size beyond user space", 0x10000, 0x800000000000, false, false},
        {"range wrapping around", 0x7FFFFFFF0000, UINT64_MAX - 0x100, false, false},
        {"partly mapped range", 0x10000 + 0xFF8, 16, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t readsBefore = space.readCount();
        EXPECT_EQ(c.succeeds, read(c.address, c.size));
        EXPECT_EQ(c.reaches ? 1u : 0u, space.readCount() - readsBefore);
    }
}

TEST_F(BoundedReadTest, FailsWhenTheRawReadFails) {
    space.failRead(1);
    EXPECT_FALSE(read(0x10000, 8));
    EXPECT_TRUE(read(0x10000, 8));
}

TEST(BoundedRead, WithoutRawReadFails) {
    std::uint8_t byte = 0;
    EXPECT_FALSE(boundedRemoteRead(nullptr, nullptr, 0x10000, &byte, 1));
}

TEST(ReadableGameRange, SizeZeroAtTheTopIsStillInRange) {
    EXPECT_TRUE(isReadableGameRange(kHighestReadableAddress, 0));
    EXPECT_FALSE(isReadableGameRange(kHighestReadableAddress, 1));
}

}  // namespace
}  // namespace halvorne
