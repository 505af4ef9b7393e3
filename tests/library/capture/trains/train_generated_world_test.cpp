/*
 * Checks captureTrains against generated worlds of every size in generatedWorldSizes, each placed
 * in fake memory. The result must list the catalogue in its own order with the same ids and names.
 * Each runtime object must match its train's liveness, position, speed and path. Trains whose line
 * and stop index can be resolved must also carry the line kind, the current stop's track and the
 * full stop list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "capture/trains/train_capture.h"
#include "capture/trains/train_state.h"
#include "fake_game_memory.h"
#include "gamemem/world.h"

namespace train_test {
namespace {

// Turns the generator's position into the form the capture's own validity check takes, so the test
// treats a position as valid by the same rule.
bool validPosition(const gamemem::TrainPosition& position) {
    return halvorne::isValidTrainPosition(
        {.track = position.track, .fraction = position.fraction, .direction = position.direction});
}

void expectTrainMatches(const gamemem::TrainObject& object, const halvorne::RawTrain& raw) {
    EXPECT_EQ(raw.live, object.part2.has_value());
    // Every runtime object is expected to have a known speed, whether it is live or not.
    EXPECT_TRUE(raw.speedKnown);
    // Position and speed are compared only for live trains with a valid position; the test sets no
    // expectation for the others.
    if (object.part2 && validPosition(object.part2->position)) {
        EXPECT_TRUE(raw.positioned);
        EXPECT_EQ(raw.track, object.part2->position.track);
        EXPECT_EQ(raw.fraction, object.part2->position.fraction);
        EXPECT_EQ(raw.speed, object.part2->speed);
    }
    // A path is expected only when the train is live and has a path object; otherwise pathValid
    // must be false.
    if (object.part2 && object.path) {
        EXPECT_TRUE(raw.pathValid);
        EXPECT_EQ(raw.path, object.path->tracks);
    } else {
        EXPECT_FALSE(raw.pathValid);
    }
}

// The generated worlds reach from a handful of trains up to the caps the capture is built for;
// every train must come back with its motion and path, and every stop a train names with it.
TEST(TrainsOfGeneratedWorlds, EveryTrainComesBackWithItsMotionPathAndStop) {
    for (const halvorne::testing::NamedWorldSize& c : halvorne::testing::generatedWorldSizes()) {
        SCOPED_TRACE(c.name);
        const gamemem::World world = gamemem::generateWorld(c.size);
        halvorne::testing::FakePlacedWorld game(world);

        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(halvorne::captureTrains(gamemem::readThroughAddressSpace, &game.space,
                                            game.root, true, trains));
        ASSERT_EQ(trains.size(), world.trainCatalogue.size());
        std::map<std::uint64_t, const halvorne::RawTrain*> byId;
        for (std::size_t i = 0; i < trains.size(); ++i) {
            // Output index i must match catalogue index i, so the order is checked as well as the
            // contents.
            EXPECT_EQ(trains[i].id, world.trainCatalogue[i].id);
            EXPECT_EQ(trains[i].name, world.trainCatalogue[i].name);
            byId.emplace(trains[i].id, &trains[i]);
        }
        std::map<std::uint64_t, const gamemem::LineSlot*> lines;
        for (const gamemem::LineSlot& line : world.lines) {
            lines.emplace(line.id, &line);
        }
        // The worlds hold trains at stops; a world without one would leave the stops unchecked.
        std::size_t trainsAtStops = 0;
        for (const gamemem::TrainObject& object : world.trainObjects) {
            SCOPED_TRACE(object.id);
            ASSERT_TRUE(byId.contains(object.id));
            const halvorne::RawTrain& raw = *byId.at(object.id);
            expectTrainMatches(object, raw);
            // Trains with no line reference, or whose line is not in the world, have no stop data
            // to check.
            if (!object.part8 || !lines.contains(object.part8->line)) {
                continue;
            }
            const gamemem::LineSlot& line = *lines.at(object.part8->line);
            // A negative stop index turns into a huge size_t and is skipped by the range test
            // below.
            const auto stopIndex = static_cast<std::size_t>(object.part8->stopIndex);
            // These skipped cases match the lines test, where line kind 3 or a stop index equal to
            // the stop count gives no current stop.
            if (raw.catalogueMode > 2 || line.kind > 2 || stopIndex >= line.stops.size()) {
                continue;
            }
            EXPECT_EQ(raw.service.lineKind, static_cast<std::int32_t>(line.kind));
            EXPECT_EQ(raw.service.stopTrack, line.stops[stopIndex].track);
            EXPECT_TRUE(raw.stopsValid);
            EXPECT_EQ(raw.stops.size(), line.stops.size());
            ++trainsAtStops;
        }
        // At least one train per world must reach the stop checks, or the stop assertions would
        // never run.
        EXPECT_NE(trainsAtStops, 0u);
    }
}

}  // namespace
}  // namespace train_test
