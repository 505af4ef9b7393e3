/*
 * Builds a fake world with one train for each case and lets the case fill the train object's part
 * 2 (motion), part 0 and part 1 before capture. It then checks the captured live flag, speed and
 * position. The cases show the position comes from the part 2 position when that is valid and
 * otherwise from part 0. When neither is valid the train is left unpositioned. A train without
 * part 2 is not live, has speed 0 and stands on part 0, and part 1 is never read for position in
 * the cases tested.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "train_world.h"

namespace train_test {
namespace {

const gamemem::TrainPosition kMotionPosition{
    .track = trackId(7), .fraction = 0.75, .direction = -1};
const gamemem::TrainPosition kPart0Position{.track = trackId(8), .fraction = 0.0, .direction = 1};
// The cases expect this position never to be taken, whether it sits in part 2 or in part 0.
const gamemem::TrainPosition kInvalidPosition{.track = trackId(9), .fraction = 1.5, .direction = 1};

struct MotionCase {
    std::string name;
    std::function<void(gamemem::TrainObject&)> describe;
    bool live;
    // Expected captured speed; the cases with no part 2 expect 0.0.
    double speed;
    std::optional<gamemem::TrainPosition> position;  // nullopt: not positioned
};

TEST(CaptureTrains, PositionAndSpeedFollowLiveMotionThenPart0) {
    const std::vector<MotionCase> cases = {
        {"live on a valid motion position",
         [](auto& t) {
             // The negative speed and direction -1 are expected back unchanged, so the capture
             // applies no sign normalisation.
             t.part2 = gamemem::TrainMotion{.position = kMotionPosition, .speed = -3.5};
             t.part0 = kPart0Position;
         },
         true, -3.5, kMotionPosition},
        {"live with an invalid motion position falls back to part 0",
         [](auto& t) {
             t.part2 = gamemem::TrainMotion{.position = kInvalidPosition, .speed = 4.0};
             t.part0 = kPart0Position;
         },
         true, 4.0, kPart0Position},
        {"live with an invalid motion position and no part 0",
         [](auto& t) {
             t.part2 = gamemem::TrainMotion{.position = kInvalidPosition, .speed = 4.0};
         },
         true, 4.0, std::nullopt},
        {"live with both positions invalid",
         [](auto& t) {
             t.part2 = gamemem::TrainMotion{.position = kInvalidPosition, .speed = 4.0};
             t.part0 = kInvalidPosition;
         },
         true, 4.0, std::nullopt},
        {"not live stands on part 0", [](auto& t) { t.part0 = kPart0Position; }, false, 0.0,
         kPart0Position},
        {"not live ignores part 1", [](auto& t) { t.part1 = kMotionPosition; }, false, 0.0,
         std::nullopt},
        {"not live with an invalid part 0", [](auto& t) { t.part0 = kInvalidPosition; }, false, 0.0,
         std::nullopt},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world;
        world.catalogue = {catalogueEntry(1)};
        gamemem::TrainObject train;
        train.id = trainId(1);
        // The case shapes the object before build, so the fake memory is laid out from the
        // described parts.
        c.describe(train);
        world.runtime = {train};
        world.build();

        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(world.capture(trains));
        const halvorne::RawTrain& raw = trainOf(trains, trainId(1));
        EXPECT_EQ(raw.live, c.live);
        // Every case expects the speed to be known, including trains that are not live, whose
        // speed reads as 0.
        EXPECT_TRUE(raw.speedKnown);
        EXPECT_EQ(raw.speed, c.speed);
        // The track, fraction and direction fields are compared only when a position is expected.
        EXPECT_EQ(raw.positioned, c.position.has_value());
        if (c.position) {
            EXPECT_EQ(raw.track, c.position->track);
            EXPECT_EQ(raw.fraction, c.position->fraction);
            EXPECT_EQ(raw.direction, c.position->direction);
        }
    }
}

}  // namespace
}  // namespace train_test
