// What the four optional steps share: the root checks that bracket each attempt, the
// retries, and no failure or exception leaving a step.

#include <gtest/gtest.h>

#include "capture/usage/occupation_capture.h"
#include "capture/usage/reservation_capture.h"
#include "capture/signals/signal_state_capture.h"
#include "capture/textures/texture_catalogue_capture.h"
#include "gamemem/layout/root.h"
#include "gamemem/signal_objects.h"
#include "gamemem/usage_objects.h"
#include "track_spans.h"
#include "watched_reads.h"

namespace halvorne {
namespace {

using namespace halvorne::testing;
namespace runtime = gamemem::layout::runtime_state;

// One step over a game it has populated: `populate` writes a small valid table and answers the
// address the step reads first in every attempt; `run` answers the step's result and whether
// its output is empty.
struct Step {
    const char* name;
    std::function<std::uint64_t(FakeGame&)> populate;
    std::function<bool(FakeGame&, ReadCallback, bool enabled, bool& outputEmpty)> run;
};

bool operator==(const std::vector<SdkTrackSpan>& a, const std::vector<SdkTrackSpan>& b) {
    return fieldsOf(a) == fieldsOf(b);
}

template <typename Output, typename Capture>
std::function<bool(FakeGame&, ReadCallback, bool, bool&)> runner(Capture capture) {
    return [capture](FakeGame& game, ReadCallback read, bool enabled, bool& outputEmpty) {
        Output output{};
        const bool result = capture(read, game.context, game.root, enabled, output);
        outputEmpty = output == Output{};
        return result;
    };
}

const Step kSteps[] = {
    {"reservations",
     [](FakeGame& g) {
         gamemem::writeReservationTable(
             g.space, g.objects, 3,
             std::vector{gamemem::TrackReservations{trackId(19), someEntries(1, 2)}});
         return gamemem::reservationHeaderAddress(g.objects, 0);
     },
     runner<std::vector<SdkTrackSpan>>(captureReservations)},
    {"occupations",
     [](FakeGame& g) {
         gamemem::writeOccupations(
             g.space, g.objects,
             gamemem::OccupationContainer{{}, {{trackId(3), someEntries(3, 2)}}, 2});
         return g.objects.runtimeState + runtime::occupations;
     },
     runner<std::vector<SdkTrackSpan>>(captureOccupations)},
    {"signal states",
     [](FakeGame& g) {
         gamemem::writeSignalStates(
             g.space, g.objects,
             std::vector{gamemem::SignalStateSlot{gamemem::makeId(gamemem::IdTag::Signal, 4), 9}});
         return g.objects.runtimeState + runtime::signalStateOwner;
     },
     runner<std::vector<SignalState>>(captureSignalStates)},
    {"texture catalogue",
     [](FakeGame& g) {
         gamemem::writeTextureCatalogue(
             g.space, g.objects,
             std::vector{gamemem::TextureSetNode{7, "seven", {{0, "signals", "red.png", 1}}}},
             std::vector<std::uint64_t>{7}, 2);
         return g.objects.networkTables + gamemem::layout::network_tables::kindList;
     },
     runner<TextureCatalogue>(captureTextureCatalogue)},
};

TEST(OptionalSteps, ReadAValidTable) {
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        FakeGame game;
        step.populate(game);
        bool empty = true;
        EXPECT_TRUE(step.run(game, game.read, true, empty));
        EXPECT_FALSE(empty);
    }
}

TEST(OptionalSteps, DisabledOrWithoutReaderAnswerFalseWithoutReading) {
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        FakeGame game;
        step.populate(game);
        bool empty = false;
        EXPECT_FALSE(step.run(game, game.read, false, empty));
        EXPECT_TRUE(empty);
        empty = false;
        EXPECT_FALSE(step.run(game, nullptr, true, empty));
        EXPECT_TRUE(empty);
        EXPECT_EQ(game.watch.readsAt(game.rootPointerAddress()), 0);
    }
}

TEST(OptionalSteps, RootDifferentAtTheStartEndsTheStep) {
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        FakeGame game;
        const std::uint64_t first = step.populate(game);
        game.moveRoot();
        bool empty = false;
        EXPECT_FALSE(step.run(game, game.read, true, empty));
        EXPECT_TRUE(empty);
        EXPECT_EQ(game.watch.readsAt(first), 0);
        // One location of the root reads its pointer twice: there was no second attempt.
        EXPECT_EQ(game.watch.readsAt(game.rootPointerAddress()), 2);
    }
}

// Moved once the attempt has begun reading and back after the end check's first pass: the
// end check of the first attempt sees two different roots, and the second attempt succeeds.
TEST(OptionalSteps, RootMovingDuringAnAttemptIsRetried) {
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        FakeGame reference;
        const std::uint64_t referenceFirst = step.populate(reference);
        bool empty = true;
        ASSERT_TRUE(step.run(reference, reference.read, true, empty));
        const int readsPerAttempt = reference.watch.readsAt(referenceFirst);
        ASSERT_GT(readsPerAttempt, 0);

        FakeGame game;
        const std::uint64_t first = step.populate(game);
        game.watch.after(first, 1, [&] { game.moveRoot(); });
        game.watch.after(game.rootPointerAddress(), 3, [&] { game.restoreRoot(); });
        EXPECT_TRUE(step.run(game, game.read, true, empty));
        EXPECT_FALSE(empty);
        EXPECT_EQ(game.watch.readsAt(first), 2 * readsPerAttempt);
    }
}

// A root that stays moved fails the first attempt's end check and the second attempt's
// start check.
TEST(OptionalSteps, RootMovedForGoodEndsAfterOneAttempt) {
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        FakeGame game;
        const std::uint64_t first = step.populate(game);
        game.watch.after(first, 1, [&] { game.moveRoot(); });
        bool empty = false;
        EXPECT_FALSE(step.run(game, game.read, true, empty));
        EXPECT_TRUE(empty);
        EXPECT_EQ(game.watch.readsAt(game.rootPointerAddress()), 6);
    }
}

TEST(OptionalSteps, ExceptionsStayInsideTheStep) {
    for (const Step& step : kSteps) {
        for (const std::uint64_t n : {1, 9, 12}) {
            SCOPED_TRACE(std::string(step.name) + ", throwing from read " + std::to_string(n));
            FakeGame game;
            step.populate(game);
            game.watch.throwFrom(n);
            bool empty = false;
            EXPECT_FALSE(step.run(game, game.read, true, empty));
            EXPECT_TRUE(empty);
        }
    }
}

}  // namespace
}  // namespace halvorne
