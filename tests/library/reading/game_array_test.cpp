/*
 * Checks gameArrayCount. It turns a begin/end/capacity triple read from the game into an element
 * count under a GameArrayRule, or into no value when the triple is not a plausible array. Each
 * case pairs a triple and a rule with the count it should give.
 */
#include "reading/game_array.h"

#include <gtest/gtest.h>

namespace halvorne {
namespace {

TEST(GameArrayCount, BoundsOfTheGamesArrays) {
    constexpr std::uint64_t base = 0x20000;
    // Under this rule the storage may span at most 0x80000 bytes from begin, which is 0x80000 / 32
    // = 16384 entries, the count the full-cap case expects.
    const GameArrayRule allocated{.elementSize = 32, .maxCapacityBytes = 0x80000};
    const GameArrayRule emptyAnywhere{
        .elementSize = 80, .maxCapacityBytes = 320, .anyEmptyMayLackStorage = true};
    // With wholeCapacity off, the capacity need not be a whole number of 8-byte entries: 2047
    // bytes is accepted, while 2052 bytes is refused for passing the 2048 cap.
    const GameArrayRule partialCapacity{.elementSize = 8,
                                        .maxCapacityBytes = 2048,
                                        .wholeCapacity = false,
                                        .anyEmptyMayLackStorage = true};
    struct Case {
        const char* name;
        GameArray array;
        GameArrayRule rule;
        std::optional<std::uint64_t> count;
    };
    // Counts are (end - begin) / elementSize, e.g. 64 / 32 = 2. 0x10004 is not an aligned pointer,
    // so only the rule with anyEmptyMayLackStorage accepts it, and only while the array is empty.
    const Case cases[] = {
        {"never allocated", {0, 0, 0}, allocated, 0},
        {"two entries", {base, base + 64, base + 96}, allocated, 2},
        {"full cap", {base, base + 0x80000, base + 0x80000}, allocated, 0x80000 / 32},
        {"storage above the cap", {base, base + 32, base + 0x80020}, allocated, std::nullopt},
        {"end before begin", {base + 32, base, base + 64}, allocated, std::nullopt},
        {"capacity before end", {base, base + 64, base + 32}, allocated, std::nullopt},
        {"partial entry", {base, base + 40, base + 64}, allocated, std::nullopt},
        {"partial capacity", {base, base + 32, base + 40}, allocated, std::nullopt},
        {"empty with storage at no pointer", {0x10004, 0x10004, 0x10024}, allocated, std::nullopt},
        {"empty with storage at no pointer, tolerated",
         {0x10004, 0x10004, 0x10054},
         emptyAnywhere,
         0},
        {"entries at no pointer", {0x10004, 0x10054, 0x10054}, emptyAnywhere, std::nullopt},
        {"256 ids with a partial capacity", {base, base + 2048, base + 2048}, partialCapacity, 256},
        {"capacity of 2052 bytes", {base, base + 8, base + 2052}, partialCapacity, std::nullopt},
        {"capacity of 2047 bytes", {base, base + 8, base + 2047}, partialCapacity, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gameArrayCount(c.array, c.rule), c.count);
    }
}

}  // namespace
}  // namespace halvorne
