#include "open_id_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::uint64_t gameId(std::uint64_t kind, std::uint64_t slot, std::uint64_t low = 0) {
    return kind << 48 | slot << 16 | low;
}

// Ids that crowd the places of either home: slot order, one slot under many kinds and low
// bits, ids that differ only above the slot number, id 0 and the largest id.
std::vector<std::uint64_t> crowdedIds() {
    std::vector<std::uint64_t> ids;
    for (std::uint64_t slot = 0; slot < 3000; ++slot) ids.push_back(gameId(1, slot));
    for (std::uint64_t low = 1; low < 200; ++low) ids.push_back(gameId(1, 7, low));
    for (std::uint64_t kind = 2; kind < 60; ++kind) ids.push_back(gameId(kind, 7));
    ids.push_back(0);
    ids.push_back(~std::uint64_t{0});
    return ids;
}

// Every id is answered as the map that keeps the first value of an id answers it, whichever
// home places it, also after the table has grown many times from empty; ids never added are
// not found.
template <typename Home>
void expectMapAnswers() {
    OpenIdTable<std::uint64_t, Home> table;
    std::map<std::uint64_t, std::uint64_t> expected;
    std::uint64_t value = 1;
    for (const std::uint64_t id : crowdedIds()) {
        EXPECT_EQ(table.try_emplace(id, value), expected.emplace(id, value).second);
        ++value;
    }
    // Again, with other values: the first ones stay.
    for (const std::uint64_t id : crowdedIds()) EXPECT_FALSE(table.try_emplace(id, 0));
    EXPECT_EQ(table.size(), expected.size());
    for (const auto& [id, first] : expected) {
        SCOPED_TRACE(id);
        ASSERT_NE(table.find(id), nullptr);
        EXPECT_EQ(*table.find(id), first);
        EXPECT_EQ(table.at(id), first);
    }
    for (const std::uint64_t absent :
         {gameId(1, 3000), gameId(1, 8, 1), gameId(60, 7), std::uint64_t{1}}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(table.find(absent), nullptr);
        EXPECT_FALSE(table.contains(absent));
        EXPECT_THROW(table.at(absent), std::out_of_range);
    }
}

TEST(OpenIdTable, AnswersLikeAMapKeepingTheFirstValueWithMixedHomes) {
    expectMapAnswers<openid::MixedHome>();
}

TEST(OpenIdTable, AnswersLikeAMapKeepingTheFirstValueWithSlotOrderHomes) {
    expectMapAnswers<openid::SlotOrderHome>();
}

TEST(OpenIdTable, ASmallerReservationKeepsTheEntries) {
    OpenIdTable<int, openid::MixedHome> table;
    for (std::uint64_t slot = 0; slot < 1000; ++slot) table.try_emplace(gameId(1, slot), 1);
    table.reserve(10);
    EXPECT_EQ(table.size(), 1000u);
    EXPECT_EQ(table.at(gameId(1, 999)), 1);
}

TEST(OpenIdTable, EmptyAndClearedTablesFindNothing) {
    OpenIdTable<int, openid::SlotOrderHome> table{{gameId(1, 1), 5}, {0, 6}};
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at(0), 6);
    table.clear();
    EXPECT_TRUE(table.empty());
    for (const std::uint64_t id : {std::uint64_t{0}, gameId(1, 1)})
        EXPECT_FALSE(table.contains(id));
    EXPECT_TRUE(table.try_emplace(gameId(1, 1), 7));
    EXPECT_EQ(table.at(gameId(1, 1)), 7);
    const OpenIdTable<int, openid::MixedHome> none;
    EXPECT_FALSE(none.contains(0));
}

}  // namespace
