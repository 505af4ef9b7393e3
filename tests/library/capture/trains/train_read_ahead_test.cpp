/*
 * Compares train capture done with single reads against capture that reads the runtime objects'
 * further reads ahead through a batch callback. It then checks that re-reads served from the batch
 * still observe the game's memory. captureWithBatches wraps the fake address space in a reader
 * holding both the single-read function and a batch callback. expectSameTrain compares every
 * captured field, using raw bytes for the service, detail and stop structures.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "capture/trains/train_capture.h"
#include "fake_batch_read.h"
#include "fake_game_memory.h"
#include "gamemem/fake_address_space.h"
#include "gamemem/layout/trains.h"
#include "gamemem/world.h"
#include "train_world.h"

namespace train_test {
namespace {

namespace obj = gamemem::layout::train_object;
using halvorne::testing::readFakeBatch;

bool captureWithBatches(gamemem::FakeAddressSpace& space, const halvorne::GameRoot& root,
                        halvorne::ReadBatchCallback batch,
                        std::vector<halvorne::RawTrain>& trains) {
    // The reader carries the single-read function, the batch callback and the fake space as their
    // shared context.
    const halvorne::GameReader reader{gamemem::readThroughAddressSpace, batch, &space};
    return halvorne::captureTrainsWith(reader, root, true, trains);
}

template <typename T>
bool sameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void expectSameTrain(const halvorne::RawTrain& a, const halvorne::RawTrain& b) {
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.live, b.live);
    EXPECT_EQ(a.positioned, b.positioned);
    EXPECT_EQ(a.speedKnown, b.speedKnown);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.track, b.track);
    EXPECT_EQ(a.fraction, b.fraction);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.pathValid, b.pathValid);
    EXPECT_EQ(a.path, b.path);
    EXPECT_TRUE(sameBytes(a.service, b.service));
    EXPECT_TRUE(sameBytes(a.detail, b.detail));
    EXPECT_EQ(a.stopsValid, b.stopsValid);
    ASSERT_EQ(a.stops.size(), b.stops.size());
    // Stops are compared element by element only after the ASSERT on equal counts has passed.
    for (std::size_t i = 0; i < a.stops.size(); ++i) EXPECT_TRUE(sameBytes(a.stops[i], b.stops[i]));
    EXPECT_EQ(a.catalogueMode, b.catalogueMode);
}

// Reading the runtime objects' further reads ahead in batches changes no train of the
// generated worlds, from a handful of trains to more than one batch of objects.
TEST(TrainReadAhead, DeliversTheTrainsOfReadingOneByOne) {
    for (const halvorne::testing::NamedWorldSize& c : halvorne::testing::generatedWorldSizes()) {
        SCOPED_TRACE(c.name);
        const gamemem::World world = gamemem::generateWorld(c.size);
        halvorne::testing::FakePlacedWorld game(world);

        std::vector<halvorne::RawTrain> oneByOne;
        std::vector<halvorne::RawTrain> batched;
        // The one-by-one capture goes through captureTrains with no batch callback and serves as
        // the reference.
        ASSERT_TRUE(halvorne::captureTrains(gamemem::readThroughAddressSpace, &game.space,
                                            game.root, true, oneByOne));
        ASSERT_TRUE(captureWithBatches(game.space, game.root, readFakeBatch, batched));
        // Order must agree as well, since trains are paired by index.
        ASSERT_EQ(oneByOne.size(), batched.size());
        for (std::size_t i = 0; i < oneByOne.size(); ++i) {
            SCOPED_TRACE(oneByOne[i].id);
            expectSameTrain(oneByOne[i], batched[i]);
        }
    }
}

// A game that changes every block right after it was read: a re-read made from the batch must
// see the change, so nothing that rests on a re-read survives.
gamemem::FakeAddressSpace* changingSpace = nullptr;
// Reads each block on its own, then overwrites that block with a filler of 0xA5 ^ i (0xA5 for
// block 0, 0xA4 for block 1). A later read therefore sees different bytes than the batch
// delivered. It needs changingSpace set beforehand.
bool readAndChangeBatch(void* space, halvorne::ReadBlock* blocks, std::size_t count) {
    bool all = true;
    for (std::size_t i = 0; i < count; ++i) {
        // The read comes before &&, so every block is read and overwritten even after an earlier
        // block failed.
        all = readFakeBatch(space, blocks + i, 1) && all;
        std::vector<std::uint8_t> changed(blocks[i].size, std::uint8_t(0xA5 ^ i));
        changingSpace->write(blocks[i].address, changed.data(), changed.size());
    }
    return all;
}

TEST(TrainReadAhead, ReReadsStayReadsOfTheGame) {
    TrainWorld world;
    world.catalogue = {catalogueEntry(1)};
    gamemem::TrainObject train = liveTrain(1);
    train.path = gamemem::TrainPath{.tracks = {trackId(10), trackId(11), trackId(12)}};
    world.runtime = {train};
    world.build();
    std::vector<halvorne::RawTrain> steady;
    // The baseline capture with an unchanging batch shows the path is valid, so the later loss is
    // due to the changes alone.
    ASSERT_TRUE(captureWithBatches(world.space, world.gameRoot, readFakeBatch, steady));
    ASSERT_EQ(1u, steady.size());
    ASSERT_TRUE(steady[0].pathValid);

    changingSpace = &world.space;
    std::vector<halvorne::RawTrain> changing;
    const bool captured =
        captureWithBatches(world.space, world.gameRoot, readAndChangeBatch, changing);
    // The global is cleared before the assertions, so a failing ASSERT cannot leave it pointing at
    // this test's space.
    changingSpace = nullptr;
    ASSERT_TRUE(captured);
    ASSERT_EQ(1u, changing.size());
    EXPECT_TRUE(changing[0].live);
    // The train stays live, but the path rests on a re-read that sees the overwritten bytes and is
    // dropped.
    EXPECT_FALSE(changing[0].pathValid);
}

}  // namespace
}  // namespace train_test
