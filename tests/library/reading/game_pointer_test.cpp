/*
 * Pins down the two address checks used when reading the game. A pointer must be 8-byte aligned
 * and lie from 0x10000 up to 0x7FFFFFFEFFF8, and a module base must lie from 0x10000 to
 * 0x7FFFFF000000 inclusive.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "reading/game_pointer.h"

namespace halvorne {
namespace {

TEST(GamePointer, AcceptsOnlyAlignedUserSpaceAddresses) {
    struct Case {
        std::uint64_t pointer;
        bool valid;
    };
    // 0x1000C and 0x10004 fail on alignment alone, while UINT64_MAX - 7 is aligned but far above
    // user space.
    const Case cases[] = {
        {0x10000, true}, {0x10008, true},  {0x7FFFFFFEFFF8, true},
        {0xFFF8, false}, {0x1000C, false}, {0x7FFFFFFF0000, false},
        {0, false},      {0x10004, false}, {UINT64_MAX - 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.pointer);
        EXPECT_EQ(c.valid, isValidGamePointer(c.pointer));
    }
}

TEST(GamePointer, ModuleBaseRange) {
    struct Case {
        std::uint64_t base;
        bool acceptable;
    };
    const Case cases[] = {
        {0xFFFF, false},        {0x10000, true},         {0x140000000, true},
        {0x7FFFFF000000, true}, {0x7FFFFF000001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.base);
        EXPECT_EQ(c.acceptable, isAcceptableModuleBase(c.base));
    }
}

}  // namespace
}  // namespace halvorne
