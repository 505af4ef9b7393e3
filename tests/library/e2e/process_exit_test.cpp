// The game ending under an open session.

#include <gtest/gtest.h>

#include "simulated_game.h"

namespace brannock::testing {
namespace {

// A capture after the game ended answers 11 and takes no handle: the next handle given out,
// here to a session on a new game, is the one that capture would have had.
TEST(GameExit, CaptureAfterTheGameEndedGives11AndTakesNoHandle) {
    supportSimulatorBuild();
    SimulatedGame first(GameOptions{});
    GameSession session(first.processId());
    ASSERT_EQ(session.openStatus(), SdkStatus_Ok);
    SnapshotHandle before = 0;
    ASSERT_EQ(QuarroInternal_CaptureSnapshot(session.handle(), &before), SdkStatus_Ok);
    EXPECT_EQ(QuarroInternal_ReleaseSnapshot(before), SdkStatus_Ok);

    first.kill();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        SnapshotHandle after = 77;
        EXPECT_EQ(QuarroInternal_CaptureSnapshot(session.handle(), &after),
                  SdkStatus_ProcessExited);
        EXPECT_EQ(after, 0u);
    }

    SimulatedGame second(GameOptions{});
    GameSession next(second.processId());
    ASSERT_EQ(next.openStatus(), SdkStatus_Ok);
    EXPECT_EQ(next.handle(), before + 1);
}

}  // namespace
}  // namespace brannock::testing
