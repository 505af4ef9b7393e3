// The game ending under an open session.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>

#include "registry/process_session.h"
#include "simulated_game.h"
#include "snapshot/capture_snapshot.h"

namespace brannock::testing {
namespace {

using halvorne::CapturedSnapshot;
using halvorne::CaptureSource;
using halvorne::ProcessSession;
using halvorne::ReadBlock;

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

// The session's own reads, counted (a batch counts as one read), with the game killed right
// after a chosen one.
class KillingReads {
public:
    KillingReads(ProcessSession& session, SimulatedGame& game, std::uint64_t killAfter)
        : session_(halvorne::sessionCaptureSource(session)), game_(game), killAfter_(killAfter) {}

    CaptureSource source() {
        CaptureSource source = session_;
        source.read = &read;
        source.readBatch = &readBatch;
        source.context = this;
        return source;
    }
    std::uint64_t reads() const { return reads_; }

private:
    static bool read(void* self, std::uint64_t address, void* destination, std::uint64_t size) {
        auto& reads = *static_cast<KillingReads*>(self);
        const bool read = reads.session_.read(reads.session_.context, address, destination, size);
        reads.counted();
        return read;
    }
    static bool readBatch(void* self, ReadBlock* blocks, std::size_t count) {
        auto& reads = *static_cast<KillingReads*>(self);
        const bool read = reads.session_.readBatch(reads.session_.context, blocks, count);
        reads.counted();
        return read;
    }
    void counted() {
        if (++reads_ == killAfter_) game_.kill();
    }

    CaptureSource session_;
    SimulatedGame& game_;
    std::uint64_t killAfter_;
    std::uint64_t reads_ = 0;
};

struct OpenedGame {
    explicit OpenedGame(const GameOptions& options) : game(options) {
        session.processId = game.processId();
        opened = session.process.open(session.processId) &&
                 session.process.moduleBase(session.moduleBase);
    }

    SimulatedGame game;
    ProcessSession session;
    bool opened = false;
};

// A game killed at any point of a capture gives 11, whether the reads after its end failed
// (and would have made the capture answer 8) or it ended after the last read.
TEST(GameExit, GameKilledDuringACaptureGives11WhereverItEnds) {
    const GameOptions frozen{.world = "small", .tickMs = 0};
    std::uint64_t reads = 0;
    {
        OpenedGame whole(frozen);
        ASSERT_TRUE(whole.opened);
        KillingReads counting(whole.session, whole.game, 0);
        CapturedSnapshot snapshot;
        ASSERT_EQ(halvorne::captureRunningGame(whole.session.process, counting.source(), snapshot),
                  SdkStatus_Ok);
        reads = counting.reads();
    }
    ASSERT_GT(reads, 2u);
    for (const std::uint64_t killAfter : {std::uint64_t{1}, reads / 2, reads}) {
        SCOPED_TRACE(killAfter);
        OpenedGame ending(frozen);
        ASSERT_TRUE(ending.opened);
        KillingReads killing(ending.session, ending.game, killAfter);
        CapturedSnapshot snapshot;
        EXPECT_EQ(halvorne::captureRunningGame(ending.session.process, killing.source(), snapshot),
                  SdkStatus_ProcessExited);
    }
}

// A killed game gives its memory back before it is reported ended, the more slowly the more
// memory it holds, and its reads fail all that while: once they do, the game has ended.
TEST(GameExit, GameWhoseReadsFailAfterAKillHasEnded) {
    OpenedGame large(
        GameOptions{.world = "tracks=20000,signals=2000,stations=100,trains=200", .tickMs = 0});
    ASSERT_TRUE(large.opened);
    std::uint64_t word = 0;
    ASSERT_TRUE(large.session.process.read(large.session.moduleBase, &word, sizeof word));
    ASSERT_FALSE(large.session.process.hasEnded());

    ASSERT_EQ(::kill(static_cast<pid_t>(large.game.processId()), SIGKILL), 0);
    while (large.session.process.read(large.session.moduleBase, &word, sizeof word)) {
    }
    EXPECT_TRUE(large.session.process.hasEnded());
}

}  // namespace
}  // namespace brannock::testing
