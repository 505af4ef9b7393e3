/*
 * Tests how the train capture applies the value table, a chained hash keyed by train id that is
 * reached through an owner object in the runtime state. A value is looked up only for trains
 * decoded with a part 0 position; one looked up but not listed gets the flag with value 0. Damage
 * to the table, or an owner pointer that cannot be read in three attempts, drops every value while
 * the trains themselves are still captured. A node rewritten between its two reads costs one
 * attempt, and the next attempt takes the new value.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamemem/layout/root.h"
#include "gamemem/layout/trains.h"
#include "train_world.h"

namespace train_test {
namespace {

namespace node = gamemem::layout::train_value_node;

// The address holding the pointer to the value table's owner, a fixed offset into the runtime
// state object.
std::uint64_t valueOwnerPlace(const TrainWorld& world) {
    return world.objects.runtimeState + gamemem::layout::runtime_state::trainValueOwner;
}

// Slot 1: decoded with part 0 and listed; slot 2: decoded with part 0, not listed; slot 3:
// decoded without part 0; slot 4: catalogue only.
TrainWorld valueWorld() {
    TrainWorld world;
    world.catalogue = {catalogueEntry(1), catalogueEntry(2), catalogueEntry(3), catalogueEntry(4)};
    world.runtime = {standingTrain(1), standingTrain(2), liveTrain(3)};
    // Train 9 has a value but no train; its entry is ignored rather than spoiling the table.
    world.values = {{trainId(1), 17}, {trainId(3), 23}, {trainId(9), 5}};
    return world;
}

// Trains 1 and 2 must carry the looked-up flag, train 2 with 0 since it is not listed; trains 3
// and 4 never do, so the flag tells an absent entry apart from no lookup.
void expectValues(const std::vector<halvorne::RawTrain>& trains, bool applied,
                  std::uint32_t firstValue = 17) {
    const std::vector<std::pair<std::uint64_t, std::uint32_t>> looked = {{trainId(1), firstValue},
                                                                         {trainId(2), 0}};
    for (const auto& [id, value] : looked) {
        SCOPED_TRACE(id);
        const SdkTrainDetail& detail = trainOf(trains, id).detail;
        EXPECT_EQ((detail.flags & SdkTrainDetailFlag_TableValueLookedUp) != 0, applied);
        EXPECT_EQ(detail.tableValue, applied ? value : 0u);
    }
    for (std::uint64_t id : {trainId(3), trainId(4)}) {
        SCOPED_TRACE(id);
        const SdkTrainDetail& detail = trainOf(trains, id).detail;
        EXPECT_EQ(detail.flags & SdkTrainDetailFlag_TableValueLookedUp, 0u);
        EXPECT_EQ(detail.tableValue, 0u);
    }
}

TEST(CaptureTrains, ValueTableGivesDecodedTrainsWithPart0TheirValue) {
    TrainWorld world = valueWorld();
    world.build();
    std::vector<halvorne::RawTrain> trains;
    ASSERT_TRUE(world.capture(trains));
    expectValues(trains, true);
}

// An attempt that cannot read the owner pointer ends at once, so the next read is the next
// attempt's owner read: failing `attempts` reads in a row from the first one fails that many
// attempts.
void failOwnerReads(TrainWorld& world, int attempts) {
    // A side capture finds the 1-based index of the first read of the owner pointer; 0 would mean
    // it is never read.
    const std::uint64_t first = world.readIndexAt(valueOwnerPlace(world));
    ASSERT_NE(first, 0u);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // Consecutive read indices from there are the owner reads of consecutive attempts, as the
        // comment above explains.
        world.space.failRead(first + static_cast<std::uint64_t>(attempt));
    }
}

struct ValueCase {
    std::string name;
    WorldStep describe;
    WorldStep tear;
    bool applied;
};

TEST(CaptureTrains, AnUnreadableValueTableLeavesOnlyTheValuesOut) {
    auto nodeAt = [](TrainWorld& w, std::size_t index) {
        return w.valueTable->nodeAddresses[index];
    };
    // The first row sets train 3's value negative; train 3 never receives a value, yet one
    // negative value anywhere drops the whole table. In the no-owner row a zero owner pointer
    // counts as no table.
    const std::vector<ValueCase> cases = {
        {"negative value", [](TrainWorld& w) { w.values[1].value = -1; }, nullptr, false},
        {"a key that is not a train", [](TrainWorld& w) { w.values[2].train = trackId(9); },
         nullptr, false},
        {"a key listed twice",
         [](TrainWorld& w) {
             // A second entry for train 1 makes that key appear twice.
             w.values.push_back({trainId(1), 4});
         },
         nullptr, false},
        {"a single bucket", [](TrainWorld& w) { w.valueBuckets = 1; }, nullptr, true},
        {"a chain that loops", nullptr,
         [=](TrainWorld& w) {
             // Node 0's next pointer is made to point back at node 0, a chain that never ends.
             w.space.writeValue<std::uint64_t>(nodeAt(w, 0) + node::next, nodeAt(w, 0));
         },
         false},
        {"a node on an invalid pointer", nullptr,
         [=](TrainWorld& w) {
             w.space.writeValue<std::uint64_t>(nodeAt(w, 0) + node::next, 0x10004);
         },
         false},
        {"no owner object", nullptr,
         [](TrainWorld& w) { w.space.writeValue<std::uint64_t>(valueOwnerPlace(w), 0); }, false},
        {"owner unreadable in two attempts", nullptr, [](TrainWorld& w) { failOwnerReads(w, 2); },
         true},
        {"owner unreadable in three attempts", nullptr, [](TrainWorld& w) { failOwnerReads(w, 3); },
         false},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world = valueWorld();
        std::vector<halvorne::RawTrain> trains;
        // The capture succeeds in every row; only the values may be missing.
        ASSERT_TRUE(buildAndCapture(world, c.describe, c.tear, trains));
        ASSERT_EQ(trains.size(), 4u);
        expectValues(trains, c.applied);
        // Train 1 keeps its part 0 position whether or not the values were applied.
        EXPECT_TRUE(trainOf(trains, trainId(1)).positioned);
    }
}

// A node that changes between its two reads fails that attempt; the next attempt reads the
// table afresh and takes the new value.
TEST(CaptureTrains, AValueNodeTornOnceIsTakenFromTheNextAttempt) {
    TrainWorld world = valueWorld();
    world.build();
    const std::uint64_t first = world.valueTable->nodeAddresses[0];
    gamemem::Bytes newValue(4);
    gamemem::store(std::span<std::uint8_t>(newValue), 0, std::int32_t{41});
    // Right after the first read of node 0 its value becomes 41, so the attempt's second read of
    // the node disagrees, that attempt fails, and the next one reads 41.
    world.changeAfterReadAt(first, 1, first + node::value, newValue);

    std::vector<halvorne::RawTrain> trains;
    ASSERT_TRUE(world.capture(trains));
    expectValues(trains, true, 41);
}

}  // namespace
}  // namespace train_test
