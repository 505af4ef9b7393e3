/*
 * Checks when a live train's path, a list of track ids, is captured. Each case gives the train a
 * path and may apply a tear step to the built memory before capture: rewriting the presence byte
 * or end pointer, changing bytes after a given read, or failing a read. It then checks pathValid
 * and the ids. Rejecting a path never costs the train its position or speed. Separate tests show a
 * train that is not live gets no path, and that a shared id budget runs out in ascending train id.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gamemem/layout/trains.h"
#include "train_world.h"

namespace train_test {
namespace {

namespace obj = gamemem::layout::train_object;

// Largest id count accepted; the cases expect 16384 ids to be kept and 16385 to be rejected.
constexpr std::size_t kLongestPath = 16'384;

// Gives each index a distinct track id, starting at trackId(10).
std::vector<std::uint64_t> trackPath(std::size_t length) {
    std::vector<std::uint64_t> path(length);
    for (std::size_t i = 0; i < length; ++i) {
        path[i] = trackId(static_cast<std::uint32_t>(i + 10));
    }
    return path;
}

// Reads the path's begin pointer from the built object in fake memory, so a tear can target the
// path's real storage.
std::uint64_t pathBegin(TrainWorld& world, std::uint32_t slot) {
    std::uint64_t begin = 0;
    world.space.read(world.runtimeObjectAddress(slot) + obj::pathBegin, &begin, sizeof begin);
    return begin;
}

struct PathCase {
    std::string name;
    std::function<void(gamemem::TrainObject&)> describe;
    // Runs after build; a null step leaves the world untouched.
    WorldStep tear;
    bool pathValid;
};

TEST(CaptureTrains, PathIsTakenOnlyWhenItsChecksHold) {
    // spare adds capacity past the ids: 4 ids plus 65,532 spare is 65,536 and is accepted, while
    // 65,533 spare gives 65,537 and is rejected.
    auto withPath = [](std::vector<std::uint64_t> ids, std::uint64_t spare = 0) {
        return [ids, spare](gamemem::TrainObject& t) {
            t.path = gamemem::TrainPath{.tracks = ids, .spareCapacity = spare};
        };
    };
    std::vector<std::uint64_t> withStation = trackPath(5);
    // A single station id at index 3 rejects the whole path.
    withStation[3] = stationId(1);
    const std::vector<PathCase> cases = {
        {"three tracks", withPath(trackPath(3)), nullptr, true},
        {"an empty path", withPath({}), nullptr, true},
        {"16384 tracks", withPath(trackPath(kLongestPath)), nullptr, true},
        {"16385 tracks", withPath(trackPath(kLongestPath + 1)), nullptr, false},
        {"a station among the tracks", withPath(withStation), nullptr, false},
        {"capacity of 65536 ids", withPath(trackPath(4), 65'532), nullptr, true},
        {"capacity of 65537 ids", withPath(trackPath(4), 65'533), nullptr, false},
        {"path byte clear", withPath(trackPath(3)),
         [](TrainWorld& w) {
             // Both 0 and 2 in the presence byte reject the path.
             w.space.writeValue<std::uint8_t>(w.runtimeObjectAddress(1) + obj::pathPresent, 0);
         },
         false},
        {"path byte 2", withPath(trackPath(3)),
         [](TrainWorld& w) {
             w.space.writeValue<std::uint8_t>(w.runtimeObjectAddress(1) + obj::pathPresent, 2);
         },
         false},
        {"end before begin", withPath(trackPath(2)),
         [](TrainWorld& w) {
             // Moving the end 8 bytes before begin gives a negative length.
             w.space.writeValue<std::uint64_t>(w.runtimeObjectAddress(1) + obj::pathEnd,
                                               pathBegin(w, 1) - 8);
         },
         false},
        {"end not on an id boundary", withPath(trackPath(2)),
         [](TrainWorld& w) {
             // Ids are 8 bytes each, so begin + 12 is one and a half ids and is rejected.
             w.space.writeValue<std::uint64_t>(w.runtimeObjectAddress(1) + obj::pathEnd,
                                               pathBegin(w, 1) + 12);
         },
         false},
        {"ids change between their two reads", withPath(trackPath(3)),
         [](TrainWorld& w) {
             const std::uint64_t begin = pathBegin(w, 1);
             // After the first read at the path's start, the second id is overwritten, so the
             // second read of the ids no longer matches the first.
             w.changeAfterReadAt(begin, 1, begin + 8, gamemem::Bytes(8, 0x01));
         },
         false},
        {"path block changes before the object re-read", withPath(trackPath(3)),
         [](TrainWorld& w) {
             // After the second read of the path, a byte 0x10 into the object's checked block
             // changes, and the object re-read sees the mismatch.
             w.changeAfterReadAt(pathBegin(w, 1), 2,
                                 w.runtimeObjectAddress(1) + obj::pathCheckedBlock + 0x10, {0x5A});
         },
         false},
        {"last byte of the path block changes", withPath(trackPath(3)),
         [](TrainWorld& w) {
             w.changeAfterReadAt(
                 pathBegin(w, 1), 2,
                 w.runtimeObjectAddress(1) + obj::pathCheckedBlock + obj::pathCheckedBlockSize - 1,
                 {0x5A});
         },
         false},
        {"a byte after the path block changes", withPath(trackPath(3)),
         [](TrainWorld& w) {
             // The byte just past the checked block is not compared, so the path survives; this
             // and the case above pin the block's end exactly.
             w.changeAfterReadAt(
                 pathBegin(w, 1), 2,
                 w.runtimeObjectAddress(1) + obj::pathCheckedBlock + obj::pathCheckedBlockSize,
                 {0x5A});
         },
         true},
        {"train no longer live at the re-read", withPath(trackPath(3)),
         [](TrainWorld& w) {
             // Clearing part 2's presence byte makes the train not live at the re-read, which
             // drops the path.
             w.changeAfterReadAt(pathBegin(w, 1), 2,
                                 w.runtimeObjectAddress(1) + obj::partPresence[2], {0});
         },
         false},
        {"object re-read fails", withPath(trackPath(3)),
         [](TrainWorld& w) { w.failReadAt(w.runtimeObjectAddress(1), 2); }, false},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world;
        world.catalogue = {catalogueEntry(1)};
        // A live train, so the final checks that position and speed are known hold regardless of
        // the path's fate.
        gamemem::TrainObject train = liveTrain(1);
        c.describe(train);
        world.runtime = {train};
        world.build();
        // The tear runs after build so it acts on the laid-out memory, including the path's real
        // addresses.
        if (c.tear) {
            c.tear(world);
        }

        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(world.capture(trains));
        const halvorne::RawTrain& raw = trainOf(trains, trainId(1));
        EXPECT_EQ(raw.pathValid, c.pathValid);
        if (c.pathValid) {
            // A kept path must match the ids the case described, in order.
            EXPECT_EQ(raw.path, train.path->tracks);
        } else {
            EXPECT_TRUE(raw.path.empty());
        }
        EXPECT_TRUE(raw.positioned);
        EXPECT_TRUE(raw.speedKnown);
    }
}

TEST(CaptureTrains, ATrainThatIsNotLiveGetsNoPath) {
    TrainWorld world;
    world.catalogue = {catalogueEntry(1)};
    // A standing train is not live, so even a well-formed three-id path is not taken.
    gamemem::TrainObject train = standingTrain(1);
    train.path = gamemem::TrainPath{.tracks = trackPath(3)};
    world.runtime = {train};
    world.build();

    std::vector<halvorne::RawTrain> trains;
    ASSERT_TRUE(world.capture(trains));
    EXPECT_FALSE(trainOf(trains, trainId(1)).pathValid);
}

// 64 longest paths use up the budget of 1,048,576 ids, so the train with the next id loses
// its path; the budget is spent in ascending train id.
TEST(CaptureTrains, PathBudgetRunsOutForTheHighestIds) {
    constexpr std::uint32_t kTrains = 65;
    TrainWorld world;
    const std::vector<std::uint64_t> path = trackPath(kLongestPath);
    for (std::uint32_t slot = 0; slot < kTrains; ++slot) {
        world.catalogue.push_back(catalogueEntry(slot));
        gamemem::TrainObject train = liveTrain(slot);
        train.path = gamemem::TrainPath{.tracks = path};
        world.runtime.push_back(train);
    }
    world.build();

    std::vector<halvorne::RawTrain> trains;
    ASSERT_TRUE(world.capture(trains));
    ASSERT_EQ(trains.size(), kTrains);
    for (std::uint32_t slot = 0; slot < kTrains; ++slot) {
        SCOPED_TRACE(slot);
        // Slots 0 to 63 keep their paths and slot 64 loses it. Indexing by slot relies on the
        // capture returning trains in ascending id.
        EXPECT_EQ(trains[slot].pathValid, slot + 1 < kTrains);
    }
}

}  // namespace
}  // namespace train_test
