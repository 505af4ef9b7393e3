// A game whose main thread has ended while the world runs on in another thread, as a Windows
// game under Wine whose main thread calls ExitThread: it is running, and only its end is an end.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>

#include "simulated_game.h"
#include "snapshot_copies.h"

namespace brannock::testing {
namespace {

TEST(FirstThreadEnded, GameOpensAndCapturesUntilItIsKilled) {
    supportSimulatorBuild();
    SimulatedGame game(GameOptions{.world = "small", .tickMs = 0, .endMainThread = true});
    const nlohmann::json& world = game.description();
    GameSession session(game.processId());
    ASSERT_EQ(session.openStatus(), SdkStatus_Ok);

    SnapshotHandle snapshot = 0;
    ASSERT_EQ(QuarroInternal_CaptureSnapshot(session.handle(), &snapshot), SdkStatus_Ok);
    const SnapshotCopies copies = copySnapshot(snapshot);
    EXPECT_EQ(QuarroInternal_ReleaseSnapshot(snapshot), SdkStatus_Ok);
    EXPECT_EQ(copies.info.processId, game.processId());
    EXPECT_EQ(copies.info.trainCount, world["trains"].size());
    EXPECT_EQ(copies.info.trackCount, world["tracks"].size());
    EXPECT_EQ(copies.info.stationCount, world["stations"].size());
    EXPECT_EQ(copies.info.signalCount, world["signals"].size());
    ASSERT_EQ(copies.trains.records.size(), world["trains"].size());
    for (std::size_t i = 0; i < copies.trains.records.size(); ++i) {
        EXPECT_EQ(copies.trains.records[i].id, gameId(world["trains"][i]["id"]));
    }
    EXPECT_EQ(copies.reservations.status, SdkStatus_Ok);
    EXPECT_EQ(copies.occupations.status, SdkStatus_Ok);
    // Texture files are looked for from the executable's folder: some are found.
    const auto resolved = std::count_if(
        copies.signalTextures.records.begin(), copies.signalTextures.records.end(),
        [](const SdkSignalTexture& texture) { return texture.texturePath[0] != '\0'; });
    EXPECT_GT(resolved, 0);

    // Ended but left unreaped, so that its id still names it.
    ASSERT_EQ(::kill(static_cast<pid_t>(game.processId()), SIGKILL), 0);
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, game.processId(), &ended, WEXITED | WNOWAIT), 0);
    SnapshotHandle after = 77;
    EXPECT_EQ(QuarroInternal_CaptureSnapshot(session.handle(), &after), SdkStatus_ProcessExited);
    EXPECT_EQ(after, 0u);
    GameSession late(game.processId());
    EXPECT_EQ(late.openStatus(), SdkStatus_ProcessExited);
}

}  // namespace
}  // namespace brannock::testing
