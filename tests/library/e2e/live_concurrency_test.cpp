// A live game read from several threads at once while it is restarted: one thread captures, two
// copy and release the snapshots, one closes and reopens sessions, one identifies files. Every
// status must be one the exports may answer there, and afterwards no session, snapshot or file
// descriptor is left over. Run under ThreadSanitizer (the tsan preset) this also shows any
// access outside the registry lock.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "simulated_game.h"
#include "snapshot_copies.h"

namespace brannock::testing {
namespace {

// Captures on each game before it is restarted; a game that is dying meanwhile adds a few more.
constexpr int kRoundsPerGame = 60;
constexpr int kMostRounds = 20000;
constexpr int kGameRestarts = 3;
constexpr int kMaxSessions = 8;
constexpr int kMaxSnapshots = 16;
const GameOptions kLiveGame{.world = "small", .tickMs = 1, .rebuildSeconds = 0.05};

std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

void expectOneOf(SdkStatus status, std::initializer_list<SdkStatus> allowed, const char* call) {
    EXPECT_TRUE(std::find(allowed.begin(), allowed.end(), status) != allowed.end())
        << call << " answered " << status << " (" << QuarroInternal_StatusString(status) << ")";
}

// Snapshots handed from the capturing thread to the copying ones.
class SnapshotQueue {
public:
    void push(SnapshotHandle snapshot) {
        {
            std::lock_guard lock(mutex_);
            handles_.push_back(snapshot);
        }
        ready_.notify_one();
    }
    // Nothing once the queue is closed and empty.
    std::optional<SnapshotHandle> pop() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return closed_ || !handles_.empty(); });
        if (handles_.empty()) return std::nullopt;
        const SnapshotHandle snapshot = handles_.front();
        handles_.pop_front();
        return snapshot;
    }
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        ready_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<SnapshotHandle> handles_;
    bool closed_ = false;
};

void expectWholeCopy(SnapshotHandle snapshot) {
    const SnapshotCopies copies = copySnapshot(snapshot);
    EXPECT_EQ(copies.info.abi, 2u);
    for (const SdkStatus status :
         {copies.trains.status, copies.services.status, copies.details.status, copies.tracks.status,
          copies.stations.status, copies.platforms.status, copies.signals.status,
          copies.nodes.status, copies.signalStates.status, copies.signalTextures.status}) {
        expectOneOf(status, {SdkStatus_Ok}, "a copy of a whole kind");
    }
    // A kind that was not captured, or a train without that list, answers 8.
    for (const SdkStatus status : {copies.reservations.status, copies.occupations.status}) {
        expectOneOf(status, {SdkStatus_Ok, SdkStatus_DataUnavailable}, "a copy of spans");
    }
    for (const auto& [train, stops] : copies.lineStops) {
        expectOneOf(stops.status, {SdkStatus_Ok, SdkStatus_DataUnavailable}, "CopyTrainLineStops");
    }
    for (const auto& [train, path] : copies.paths) {
        expectOneOf(path.status, {SdkStatus_Ok, SdkStatus_DataUnavailable}, "CopyTrainPathTracks");
    }
}

// The game's current process id; 0 while it is being restarted.
class LiveGame {
public:
    LiveGame()
        : game_(std::make_unique<SimulatedGame>(kLiveGame)), processId_(game_->processId()) {}

    std::uint32_t processId() const { return processId_.load(); }
    void restart() {
        processId_.store(0);
        game_->kill();
        game_ = std::make_unique<SimulatedGame>(kLiveGame);
        processId_.store(game_->processId());
    }
    void end() {
        processId_.store(0);
        game_.reset();
    }

private:
    std::unique_ptr<SimulatedGame> game_;
    std::atomic<std::uint32_t> processId_;
};

void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// Opens a session on the game unless it is being restarted (process id 0 would name this test's
// own process); a game that is going or gone may refuse.
SdkStatus openOnGame(const LiveGame& game, SessionHandle& session) {
    const std::uint32_t processId = game.processId();
    if (processId == 0) return SdkStatus_AccessFailed;
    const SdkStatus opened = QuarroInternal_OpenProcess(2, processId, &session);
    expectOneOf(
        opened,
        {SdkStatus_Ok, SdkStatus_AccessFailed, SdkStatus_ProcessExited, SdkStatus_ResourceLimit},
        "OpenProcess");
    return opened;
}

// What the capturing thread has done; the game restarter reads the first two as it goes, the
// counts only after the join.
struct CaptureTally {
    std::atomic<std::uint32_t> game{0};  // process id of the session of the last round
    std::atomic<int> roundsOnGame{0};
    std::atomic<bool> finished{false};
    int rounds = 0;
    int taken = 0;
    int exited = 0;
};

// Captures on its own session, reopening it whenever the game has gone, until told to stop.
void captureRounds(const LiveGame& game, SnapshotQueue& queue, CaptureTally& tally,
                   const std::atomic<bool>& stop) {
    SessionHandle session = 0;
    std::uint32_t sessionGame = 0;
    while (!stop.load() && tally.rounds < kMostRounds) {
        if (session == 0) {
            sessionGame = game.processId();
            if (openOnGame(game, session) != SdkStatus_Ok) {
                pause();
                continue;
            }
            tally.roundsOnGame.store(0);
            tally.game.store(sessionGame);
        }
        SnapshotHandle snapshot = 0;
        const SdkStatus captured = QuarroInternal_CaptureSnapshot(session, &snapshot);
        expectOneOf(captured,
                    {SdkStatus_Ok, SdkStatus_DataUnavailable, SdkStatus_ProcessExited,
                     SdkStatus_ResourceLimit},
                    "CaptureSnapshot");
        ++tally.rounds;
        ++tally.roundsOnGame;
        if (captured == SdkStatus_Ok) {
            ++tally.taken;
            queue.push(snapshot);
        } else if (captured == SdkStatus_ProcessExited) {
            ++tally.exited;
            EXPECT_EQ(QuarroInternal_CloseSession(session), SdkStatus_Ok);
            session = 0;
        } else if (captured == SdkStatus_ResourceLimit) {
            pause();  // the copying threads have every snapshot slot for a moment
        }
    }
    if (session != 0) {
        EXPECT_EQ(QuarroInternal_CloseSession(session), SdkStatus_Ok);
    }
    tally.finished.store(true);
}

// Waits until the capturing thread has captured enough on the game now running.
void awaitRoundsOn(const LiveGame& game, const CaptureTally& tally) {
    while (!tally.finished.load() &&
           (tally.game.load() != game.processId() || tally.roundsOnGame.load() < kRoundsPerGame)) {
        pause();
    }
}

void copyAndRelease(SnapshotQueue& queue) {
    while (const std::optional<SnapshotHandle> snapshot = queue.pop()) {
        expectWholeCopy(*snapshot);
        EXPECT_EQ(QuarroInternal_ReleaseSnapshot(*snapshot), SdkStatus_Ok);
        std::uint32_t count = 0;
        EXPECT_EQ(QuarroInternal_CopyTrains(*snapshot, nullptr, 0, &count),
                  SdkStatus_InvalidHandle);
    }
}

void reopenSessions(const LiveGame& game, const std::atomic<bool>& done) {
    while (!done.load()) {
        SessionHandle session = 0;
        if (openOnGame(game, session) == SdkStatus_Ok) {
            EXPECT_EQ(QuarroInternal_CloseSession(session), SdkStatus_Ok);
        } else {
            pause();
        }
    }
}

// Identifies a copy of the game's executable (the supported build, by its bytes) and a file that
// does not exist.
void identifyFiles(const std::filesystem::path& copy, const std::atomic<bool>& done) {
    const std::u16string known = copy.u16string();
    const std::u16string missing = (copy.parent_path() / "missing.exe").u16string();
    while (!done.load()) {
        SdkBinaryInfo info{};
        info.size = sizeof info;
        EXPECT_EQ(QuarroInternal_InspectBinary(known.c_str(), &info), SdkStatus_Ok);
        EXPECT_EQ(info.known, 1u);
        EXPECT_EQ(QuarroInternal_InspectBinary(missing.c_str(), &info), SdkStatus_AccessFailed);
        pause();
    }
}

// Every session and snapshot slot is free again: as many as the limits allow can be taken.
void expectEverySlotFree(std::uint32_t processId) {
    std::vector<SessionHandle> sessions(kMaxSessions, 0);
    for (SessionHandle& session : sessions) {
        EXPECT_EQ(QuarroInternal_OpenProcess(2, processId, &session), SdkStatus_Ok);
    }
    std::vector<SnapshotHandle> snapshots;
    for (int attempt = 0; attempt < 20 * kMaxSnapshots && snapshots.size() < kMaxSnapshots;
         ++attempt) {
        SnapshotHandle snapshot = 0;
        const SdkStatus captured = QuarroInternal_CaptureSnapshot(sessions.front(), &snapshot);
        expectOneOf(captured, {SdkStatus_Ok, SdkStatus_DataUnavailable}, "CaptureSnapshot");
        if (captured == SdkStatus_Ok) snapshots.push_back(snapshot);
    }
    EXPECT_EQ(snapshots.size(), static_cast<std::size_t>(kMaxSnapshots));
    for (const SnapshotHandle snapshot : snapshots)
        EXPECT_EQ(QuarroInternal_ReleaseSnapshot(snapshot), SdkStatus_Ok);
    for (const SessionHandle session : sessions)
        EXPECT_EQ(QuarroInternal_CloseSession(session), SdkStatus_Ok);
}

TEST(LiveConcurrency, CapturesCopiesSessionsAndIdentificationsWhileTheGameRestarts) {
    supportSimulatorBuild();
    const std::size_t descriptorsBefore = openDescriptors();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("live-concurrency-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "Brannock.exe";
    std::filesystem::copy_file(SimProcess::executable(), copy,
                               std::filesystem::copy_options::overwrite_existing);
    {
        LiveGame game;
        SnapshotQueue queue;
        CaptureTally tally;
        std::atomic<bool> done{false};
        std::vector<std::thread> threads;
        threads.emplace_back([&] { captureRounds(game, queue, tally, done); });
        threads.emplace_back([&] { copyAndRelease(queue); });
        threads.emplace_back([&] { copyAndRelease(queue); });
        threads.emplace_back([&] { reopenSessions(game, done); });
        threads.emplace_back([&] { identifyFiles(copy, done); });
        for (int restart = 0; restart < kGameRestarts; ++restart) {
            awaitRoundsOn(game, tally);
            game.restart();
        }
        awaitRoundsOn(game, tally);
        done.store(true);
        threads.front().join();
        queue.close();
        for (auto thread = threads.begin() + 1; thread != threads.end(); ++thread) thread->join();
        std::cout << "live captures: " << tally.taken << " taken, " << tally.exited
                  << " found the game gone, of " << tally.rounds << "\n";
        EXPECT_GT(tally.taken, 0);
        // The capturing session was on each game that was restarted, and saw it go.
        EXPECT_EQ(tally.exited, kGameRestarts);
        expectEverySlotFree(game.processId());
        game.end();
    }
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brannock::testing
