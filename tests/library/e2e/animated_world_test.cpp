// Captures of a game that moves on while it is read: a capture either fails as unreadable or
// delivers a snapshot whose parts agree with each other.

#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "simulated_game.h"
#include "snapshot_copies.h"

namespace brannock::testing {
namespace {

constexpr int kCaptures = 1000;
constexpr int kFastTickMs = 1;
// Often enough that many captures see a table or the root move while they read.
constexpr double kRebuildSeconds = 0.02;

void expectConsistent(const SnapshotCopies& copies) {
    std::set<std::uint64_t> trains;
    std::set<std::uint64_t> tracks;
    for (const SdkTrain& train : copies.trains.records) trains.insert(train.id);
    for (const SdkTrack& track : copies.tracks.records) tracks.insert(track.id);
    for (const SdkTrain& train : copies.trains.records) {
        if ((train.flags & SdkTrainFlag_Positioned) != 0) {
            EXPECT_TRUE(tracks.count(train.track)) << train.id;
        }
    }
    for (const SdkSignal& signal : copies.signals.records)
        EXPECT_TRUE(tracks.count(signal.track)) << signal.id;
    for (const auto* kind : {&copies.reservations, &copies.occupations}) {
        for (const SdkTrackSpan& span : kind->records) {
            EXPECT_TRUE(trains.count(span.train)) << span.train;
            EXPECT_TRUE(tracks.count(span.track)) << span.track;
        }
    }
}

TEST(AnimatedWorld, EveryCaptureIsConsistentOrUnreadable) {
    supportSimulatorBuild();
    SimulatedGame game(
        GameOptions{.world = "small", .tickMs = kFastTickMs, .rebuildSeconds = kRebuildSeconds});
    GameSession session(game.processId());
    ASSERT_EQ(session.openStatus(), SdkStatus_Ok);
    SnapshotHandle expectedHandle = session.handle() + 1;
    int succeeded = 0;
    for (int attempt = 0; attempt < kCaptures; ++attempt) {
        SCOPED_TRACE(attempt);
        SnapshotHandle snapshot = 0;
        const SdkStatus status = QuarroInternal_CaptureSnapshot(session.handle(), &snapshot);
        if (status != SdkStatus_Ok) {
            ASSERT_EQ(status, SdkStatus_DataUnavailable);
            EXPECT_EQ(snapshot, 0u);
            continue;
        }
        // Failed captures in between took no handle.
        ASSERT_EQ(snapshot, expectedHandle);
        ++expectedHandle;
        ++succeeded;
        expectConsistent(copySnapshot(snapshot));
        ASSERT_EQ(QuarroInternal_ReleaseSnapshot(snapshot), SdkStatus_Ok);
    }
    std::cout << "captures of the animated world: " << succeeded << " of " << kCaptures
              << " succeeded (" << 100.0 * succeeded / kCaptures << " %)\n";
    EXPECT_GT(succeeded, 0);
}

}  // namespace
}  // namespace brannock::testing
