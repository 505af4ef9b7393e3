#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fake_game_memory.h"
#include "gamemem/game_id.h"
#include "gamemem/game_root.h"
#include "gamemem/world.h"
#include "reading/game_root.h"
#include "snapshot/capture_core.h"

namespace halvorne {
namespace {

const std::string kDigest(64, 'A');

// The small generated world laid out in a fake game, captured by the whole orchestration.
class CaptureCoreTest : public ::testing::Test, protected testing::FakeGameMemory {
protected:
    CaptureCoreTest() : world(gamemem::generateWorld(gamemem::smallWorldSize())) {}

    void place() { placeWorld(world, u"C:\\Brannock"); }

    SdkStatus capture() {
        CaptureSource source;
        source.read = gamemem::readThroughAddressSpace;
        source.context = &space;
        source.moduleBase = gamemem::kFakeModuleBase;
        source.gameDir = "/nonexistent/game";
        source.processId = 4242;
        source.binarySha256 = kDigest;
        return captureSnapshotContents(source, snapshot);
    }

    std::uint64_t readsOfOneRootLocation() {
        const std::uint64_t before = space.readCount();
        GameRoot root;
        EXPECT_TRUE(locateGameRoot(gamemem::readThroughAddressSpace, &space,
                                   gamemem::kFakeModuleBase, true, root));
        return space.readCount() - before;
    }

    gamemem::World world;
    CapturedSnapshot snapshot;
};

TEST_F(CaptureCoreTest, SmallWorldDeliversEveryKind) {
    place();
    ASSERT_EQ(capture(), SdkStatus_Ok);
    EXPECT_EQ(snapshot.trains.size(), world.trainCatalogue.size());
    EXPECT_EQ(snapshot.trainServices.size(), snapshot.trains.size());
    EXPECT_EQ(snapshot.trainDetails.size(), snapshot.trains.size());
    EXPECT_EQ(snapshot.tracks.size(), world.tracks.size());
    EXPECT_EQ(snapshot.stations.size(), world.stations.size());
    EXPECT_EQ(snapshot.signals.size(), world.signals.size());
    EXPECT_EQ(snapshot.signalStates.size(), world.signals.size());
    EXPECT_EQ(snapshot.signalTextures.size(), world.signals.size());
    EXPECT_FALSE(snapshot.trackNodes.empty());
    EXPECT_TRUE(snapshot.reservationsCaptured);
    EXPECT_TRUE(snapshot.occupationsCaptured);
    EXPECT_FALSE(snapshot.reservations.empty());
    EXPECT_FALSE(snapshot.occupations.empty());
    EXPECT_TRUE(std::any_of(snapshot.signalStates.begin(), snapshot.signalStates.end(),
                            [](const SdkSignalState& s) { return s.flags == 6; }));
    EXPECT_TRUE(std::any_of(snapshot.signalTextures.begin(), snapshot.signalTextures.end(),
                            [](const SdkSignalTexture& t) { return (t.flags & 1) != 0; }));

    const SdkSnapshotInfo& info = snapshot.info;
    EXPECT_EQ(info.size, 112u);
    EXPECT_EQ(info.abi, 2u);
    EXPECT_EQ(info.processId, 4242u);
    EXPECT_EQ(info.tag, 3u);
    EXPECT_GT(info.capturedAtMs, 1600000000000);
    EXPECT_EQ(info.trainCount, snapshot.trains.size());
    EXPECT_EQ(info.trackCount, snapshot.tracks.size());
    EXPECT_EQ(info.stationCount, snapshot.stations.size());
    EXPECT_EQ(info.signalCount, snapshot.signals.size());
    EXPECT_EQ(std::string(info.binarySha256), kDigest);
}

TEST_F(CaptureCoreTest, GameWithoutTrainsOrUsageSucceedsEmpty) {
    world.trainCatalogue.clear();
    world.trainObjects.clear();
    world.trainValues.clear();
    world.reservations.clear();
    world.occupations = {};
    place();
    ASSERT_EQ(capture(), SdkStatus_Ok);
    EXPECT_EQ(snapshot.info.trainCount, 0u);
    EXPECT_TRUE(snapshot.reservationsCaptured);
    EXPECT_TRUE(snapshot.occupationsCaptured);
    EXPECT_TRUE(snapshot.reservations.empty());
    EXPECT_TRUE(snapshot.occupations.empty());
    EXPECT_EQ(snapshot.tracks.size(), world.tracks.size());
}

TEST_F(CaptureCoreTest, PositionedTrainOnUnknownTrackFailsTheCapture) {
    const std::uint64_t missing = gamemem::makeId(gamemem::IdTag::Track, 60000);
    bool moved = false;
    for (gamemem::TrainObject& train : world.trainObjects) {
        for (auto* part : {&train.part0, &train.part1}) {
            if (part->has_value()) {
                (*part)->track = missing;
                moved = true;
            }
        }
    }
    ASSERT_TRUE(moved);
    place();
    EXPECT_EQ(capture(), SdkStatus_DataUnavailable);
}

TEST_F(CaptureCoreTest, SpanOfUnknownTrainLeavesOnlyReservationsOut) {
    auto held =
        std::find_if(world.reservations.begin(), world.reservations.end(),
                     [](const gamemem::TrackReservations& r) { return !r.entries.empty(); });
    ASSERT_NE(held, world.reservations.end());
    held->entries.front().train = gamemem::makeId(gamemem::IdTag::Train, 60000);
    place();
    ASSERT_EQ(capture(), SdkStatus_Ok);
    EXPECT_FALSE(snapshot.reservationsCaptured);
    EXPECT_TRUE(snapshot.reservations.empty());
    EXPECT_TRUE(snapshot.occupationsCaptured);
    EXPECT_FALSE(snapshot.occupations.empty());
    EXPECT_EQ(snapshot.trains.size(), world.trainCatalogue.size());
}

// The game swaps its root object for an identical copy at some point after the first
// location: whichever later location or step sees it, the capture as a whole is refused.
TEST_F(CaptureCoreTest, RootObjectSwappedDuringCaptureFailsIt) {
    place();
    const std::uint64_t firstLocation = readsOfOneRootLocation();
    ASSERT_EQ(capture(), SdkStatus_Ok);
    const std::uint64_t readsOfCapture = space.readCount() - firstLocation;

    const std::uint64_t rootPointer = gamemem::kFakeModuleBase + kRootObjectOffset;
    std::uint64_t original = 0;
    ASSERT_TRUE(space.read(rootPointer, &original, sizeof original));
    std::vector<std::uint8_t> copy(0x700);
    ASSERT_TRUE(space.read(original, copy.data(), copy.size()));
    const std::uint64_t twin = space.allocate(copy.size());
    space.write(twin, copy.data(), copy.size());

    for (const std::uint64_t after :
         {firstLocation, readsOfCapture / 2, readsOfCapture - firstLocation}) {
        SCOPED_TRACE(after);
        space.clearFaults();
        space.write(rootPointer, &original, sizeof original);
        space.changeValueAfterRead(after, rootPointer, twin);
        snapshot = CapturedSnapshot{};
        EXPECT_EQ(capture(), SdkStatus_DataUnavailable);
    }
}

}  // namespace
}  // namespace halvorne
