/*
 * Tests rereadEquals, which reads size bytes at an address and reports whether they match a copy
 * held by the caller. A changed byte or a failed read makes it fail.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "gamemem/fake_address_space.h"
#include "reading/reread.h"

namespace halvorne {
namespace {

using gamemem::FakeAddressSpace;
using gamemem::readThroughAddressSpace;

class RereadTest : public ::testing::Test {
protected:
    void SetUp() override { space.map(kAddress, std::span<const std::uint8_t>(kBytes)); }

    static constexpr std::uint64_t kAddress = 0x20000;
    static constexpr std::array<std::uint8_t, 4> kBytes{1, 2, 3, 4};
    FakeAddressSpace space;
};

TEST_F(RereadTest, EqualBytesPass) {
    EXPECT_TRUE(rereadEquals(readThroughAddressSpace, &space, kAddress, kBytes.data(), 4));
}

TEST_F(RereadTest, ChangedByteFails) {
    space.writeValue<std::uint8_t>(kAddress + 3, 9);
    EXPECT_FALSE(rereadEquals(readThroughAddressSpace, &space, kAddress, kBytes.data(), 4));
}

TEST_F(RereadTest, FailedReadFails) {
    space.failRead(1);
    EXPECT_FALSE(rereadEquals(readThroughAddressSpace, &space, kAddress, kBytes.data(), 4));
}

// Size zero passes without reading, even at address 0 with no copy to compare.
TEST_F(RereadTest, SizeZeroPassesWithoutReading) {
    EXPECT_TRUE(rereadEquals(readThroughAddressSpace, &space, 0, nullptr, 0));
    EXPECT_EQ(0u, space.readCount());
}

}  // namespace
}  // namespace halvorne
