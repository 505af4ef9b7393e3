/*
 * Checks that an AllocationLog over a fake address space passes reads through to it, and that
 * releaseAll unmaps the blocks allocated or placed through the log while leaving a block allocated
 * directly on the space mapped.
 */
#include "gamemem/allocation_log.h"

#include <gtest/gtest.h>

#include "gamemem/fake_address_space.h"

namespace gamemem {
namespace {

TEST(AllocationLog, ReleasesOnlyWhatWasAllocatedThroughIt) {
    FakeAddressSpace space;
    const std::uint64_t kept = space.allocate(16);
    AllocationLog log(space);
    const std::uint64_t first = log.allocate(32);
    const std::uint64_t second = log.place(Bytes{1, 2, 3});
    std::uint8_t byte = 0;
    // second + 2 is the third placed byte, so the read must return 3.
    ASSERT_TRUE(log.read(second + 2, &byte, 1)) << "reads reach the target";
    EXPECT_EQ(byte, 3);
    EXPECT_EQ(log.allocationCount(), 2u);
    log.releaseAll();
    EXPECT_FALSE(space.isMapped(first, 1));
    EXPECT_FALSE(space.isMapped(second, 1));
    EXPECT_TRUE(space.isMapped(kept, 16));
    EXPECT_EQ(log.allocationCount(), 0u);
}

}  // namespace
}  // namespace gamemem
