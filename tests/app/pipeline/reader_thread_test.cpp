#include "pipeline/data_map_keys.h"
#include "qt_printers.h"
#include "records.h"
#include "scripted_sdk.h"

#include "pipeline/reader_thread.h"
#include "platform/thread_handover.h"
#include "interface/status_text.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace records;
using quarro::ReaderClock;
using quarro::ReaderThread;
using scripted::Script;
using scripted::ScriptedSdk;

constexpr int patienceMs = 10000;

std::uint64_t tokenFor(std::uint64_t generation, std::uint32_t processId) {
    return (generation << 32) | processId;
}

Script tinyWorld() {
    Script script;
    script.tracks = {track(trackId(1)), track(trackId(2))};
    script.trains = {positionedTrain(trainId(1), trackId(1), 0.5, 1, "Express")};
    script.signals = {signal(signalId(1), trackId(2))};
    return script;
}

// Collects the "SDK snapshot:" lines the reader logs, from whichever thread writes them.
class SnapshotLogLines {
public:
    SnapshotLogLines() {
        instance = this;
        previous = qInstallMessageHandler(&SnapshotLogLines::handle);
    }
    ~SnapshotLogLines() {
        qInstallMessageHandler(previous);
        instance = nullptr;
    }
    QStringList lines() const {
        const std::lock_guard guard(lock);
        return collected;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtInfoMsg && message.startsWith(QStringLiteral("SDK snapshot:"))) {
            const std::lock_guard guard(instance->lock);
            instance->collected.append(message);
        }
    }

    static inline SnapshotLogLines* instance = nullptr;
    QtMessageHandler previous = nullptr;
    mutable std::mutex lock;
    QStringList collected;
};

// A reader on the scripted library whose frames are taken on this thread the way the
// controller takes them (clearing the in-flight flag), unless the test holds them back.
class ReaderThreadTest : public testing::Test {
protected:
    ReaderThreadTest() : sdk(tinyWorld()) {
        quarro::connectHandedOver(&reader, &ReaderThread::received, &receiver,
                                  [this](uint64_t token, QVariantMap data) {
                                      if (takeFrames) reader.frameInFlight.exchange(false);
                                      tokens.push_back(token);
                                      frames.append(data);
                                  });
    }

    ~ReaderThreadTest() override {
        sdk.release();
        reader.requestInterruption();
        reader.wait();
    }

    void start(std::uint64_t token) {
        reader.request.store(token);
        reader.start();
    }

    bool waitForFrames(int count) {
        return QTest::qWaitFor([&] { return frames.size() >= count; }, patienceMs);
    }

    QString statusOf(int index) const {
        return frames.value(index).value(quarro::key::Status).toString();
    }

    ScriptedSdk sdk;
    ReaderThread reader;
    QObject receiver;
    bool takeFrames = true;
    std::vector<std::uint64_t> tokens;
    QList<QVariantMap> frames;
};

TEST_F(ReaderThreadTest, StaysIdleWithoutAToken) {
    start(0);
    QTest::qWait(1500);
    reader.requestInterruption();
    reader.wait();
    EXPECT_TRUE(frames.isEmpty());
    EXPECT_TRUE(sdk.calls.empty());
    EXPECT_TRUE(sdk.openedProcesses.empty());
}

TEST_F(ReaderThreadTest, OpensASessionAndHandsOverLiveFramesLoggingTheFirstOnly) {
    const SnapshotLogLines log;
    const std::uint64_t token = tokenFor(1, 77);
    QElapsedTimer elapsed;
    start(token);
    ASSERT_TRUE(waitForFrames(1));
    elapsed.start();
    ASSERT_TRUE(waitForFrames(9));
    const qint64 spentMs = elapsed.elapsed();
    reader.requestInterruption();
    reader.wait();

    for (int index = 0; index < frames.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(tokens[static_cast<std::size_t>(index)], token);
        EXPECT_TRUE(frames[index].value(quarro::key::Live).toBool());
        EXPECT_EQ(statusOf(index), QStringLiteral("Connecté · PID 77"));
    }
    EXPECT_EQ(sdk.openedProcesses, std::vector<std::uint32_t>{77});
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral(
                  "SDK snapshot: QVariant(int, 1) QVariant(int, 2) QVariant(int, 1)")});
    // The loop closes its session on the way out.
    EXPECT_EQ(sdk.closedSessions.size(), 1u);
    std::cout << "frames per second: "
              << (frames.size() - 1) * 1000.0 / static_cast<double>(spentMs) << '\n';
}

TEST_F(ReaderThreadTest, TurnsEveryFailedOpeningIntoAStatusMap) {
    const struct {
        const char* name;
        std::function<void(Script&)> stage;
        QString status;
    } cases[] = {
        {"version refused", [](Script& s) { s.versionStatus = SdkStatus_InvalidArgument; },
         QStringLiteral("GetVersion: Invalid argument or ABI version")},
        {"version 0.8", [](Script& s) { s.version.minor = 8; },
         QStringLiteral("HalvorneSDK 0.7.x required: Invalid argument or ABI version")},
        {"interface 3", [](Script& s) { s.version.abi = 3; },
         QStringLiteral("HalvorneSDK 0.7.x required: Invalid argument or ABI version")},
        {"unsupported game", [](Script& s) { s.openStatus = SdkStatus_UnsupportedBinary; },
         QStringLiteral("OpenProcess: Unsupported game binary")},
        {"no such process", [](Script& s) { s.openStatus = SdkStatus_AccessFailed; },
         QStringLiteral("OpenProcess: Process or file access failed")},
    };
    std::uint64_t generation = 0;
    start(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sdk.edit([&](Script& script) {
            script = tinyWorld();
            c.stage(script);
        });
        const int before = static_cast<int>(frames.size());
        reader.request.store(tokenFor(++generation, 77));
        ASSERT_TRUE(waitForFrames(before + 1));
        EXPECT_FALSE(frames.back().value(quarro::key::Live).toBool());
        EXPECT_EQ(frames.back().value(quarro::key::Status).toString(), c.status);
        EXPECT_EQ(frames.back().keys().size(), 23);
    }
    reader.request.store(0);
    QTest::qWait(1200);
    // No session was ever opened, so none was closed.
    EXPECT_TRUE(sdk.inspect([](const ScriptedSdk& s) { return s.closedSessions.empty(); }));
}

TEST_F(ReaderThreadTest, ReportsTheGameEndingAndTriesAgainASecondLater) {
    start(tokenFor(1, 77));
    ASSERT_TRUE(waitForFrames(1));
    sdk.edit([](Script& script) { script.captureStatus = SdkStatus_ProcessExited; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.back().value(quarro::key::Live).toBool(); },
                                patienceMs));
    EXPECT_EQ(frames.back().value(quarro::key::Status).toString(),
              QStringLiteral("CaptureSnapshot: Process exited; open a new session"));
    const std::size_t closed =
        sdk.inspect([](const ScriptedSdk& s) { return s.closedSessions.size(); });
    EXPECT_EQ(closed, 1u);

    // The next attempt opens a new session.
    const int failures = static_cast<int>(frames.size());
    ASSERT_TRUE(waitForFrames(failures + 1));
    EXPECT_EQ(sdk.inspect([](const ScriptedSdk& s) { return s.openedProcesses.size(); }), 2u);
}

// A capture refused because the game changed closes the session, but the next session on the
// same game takes over its last frame: its first frame shares the maps of unchanged records.
// A game that ended leaves nothing to the next session.
TEST_F(ReaderThreadTest, ANewSessionOnTheSameGameTakesOverWhatTheClosedOneLeft) {
    const struct {
        const char* name;
        SdkStatus failure;
        bool shared;
    } cases[] = {
        {"refused capture", SdkStatus_DataUnavailable, true},
        {"game ended", SdkStatus_ProcessExited, false},
    };
    start(tokenFor(1, 77));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = static_cast<int>(frames.size());
        ASSERT_TRUE(waitForFrames(before + 1));
        const QVariantMap last = frames.back();
        ASSERT_TRUE(last.value(quarro::key::Live).toBool());
        sdk.edit([&](Script& script) { script.captureStatus = c.failure; });
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !frames.back().value(quarro::key::Live).toBool(); }, patienceMs));
        sdk.edit([](Script& script) { script.captureStatus = SdkStatus_Ok; });
        const int failed = static_cast<int>(frames.size());
        ASSERT_TRUE(waitForFrames(failed + 1));
        const QVariantMap first = frames[failed];
        ASSERT_TRUE(first.value(quarro::key::Live).toBool());
        for (const char* key : {"trains", "mapSignals"}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(first.value(key).toList().isSharedWith(last.value(key).toList()), c.shared);
            EXPECT_EQ(first.value(key), last.value(key));
        }
    }
}

TEST_F(ReaderThreadTest, KeepsAtMostOneFrameInFlight) {
    takeFrames = false;
    start(tokenFor(1, 77));
    ASSERT_TRUE(waitForFrames(1));
    QTest::qWait(1500);
    EXPECT_EQ(frames.size(), 1);
    EXPECT_TRUE(reader.frameInFlight.load());

    reader.frameInFlight.exchange(false);
    ASSERT_TRUE(waitForFrames(2));
    QTest::qWait(600);
    EXPECT_EQ(frames.size(), 2);
}

TEST_F(ReaderThreadTest, ANewTokenClosesTheSessionAndLogsItsFirstFrameAgain) {
    const SnapshotLogLines log;
    start(tokenFor(1, 77));
    ASSERT_TRUE(waitForFrames(2));
    reader.request.store(tokenFor(2, 78));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tokens.back() == tokenFor(2, 78); }, patienceMs));
    ASSERT_TRUE(waitForFrames(static_cast<int>(frames.size()) + 1));
    EXPECT_EQ(statusOf(static_cast<int>(frames.size()) - 1), QStringLiteral("Connecté · PID 78"));
    const auto [opened, closed] = sdk.inspect(
        [](const ScriptedSdk& s) { return std::pair(s.openedProcesses, s.closedSessions.size()); });
    EXPECT_EQ(opened, (std::vector<std::uint32_t>{77, 78}));
    EXPECT_EQ(closed, 1u);
    EXPECT_EQ(log.lines().size(), 2);
}

TEST_F(ReaderThreadTest, CapturesTheViewAsItWasAtTheStartOfTheCycle) {
    {
        const std::lock_guard lock(reader.viewLock);
        reader.view.scope = quarro::ViewScope::OneTrack;
        reader.view.trackId = trackId(2);
        reader.view.viewRevision = 41;
    }
    start(tokenFor(1, 77));
    ASSERT_TRUE(waitForFrames(1));
    EXPECT_EQ(frames.front().value(quarro::key::ViewRevision).toULongLong(), 41u);
    EXPECT_EQ(frames.front().value(quarro::key::FilteredCount).toInt(), 1);
}

TEST_F(ReaderThreadTest, EndsAfterItsSleepWhenInterruptedAndClosesItsSession) {
    start(tokenFor(1, 77));
    ASSERT_TRUE(waitForFrames(1));
    sdk.edit([](Script& script) { script.captureStatus = SdkStatus_DataUnavailable; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.back().value(quarro::key::Live).toBool(); },
                                patienceMs));
    sdk.edit([](Script& script) { script.captureStatus = SdkStatus_Ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.back().value(quarro::key::Live).toBool(); },
                                patienceMs));
    reader.requestInterruption();
    ASSERT_TRUE(reader.wait(patienceMs));
    const int handedOver = static_cast<int>(frames.size());
    QTest::qWait(300);
    EXPECT_EQ(frames.size(), handedOver);
    EXPECT_EQ(sdk.closedSessions.size(), sdk.openedProcesses.size());
}

TEST_F(ReaderThreadTest, LogsTheFirstFrameOfATokenOnceEvenAfterAFailedCycle) {
    const SnapshotLogLines log;
    start(tokenFor(1, 77));
    ASSERT_TRUE(waitForFrames(1));
    sdk.edit([](Script& script) { script.captureStatus = SdkStatus_ProcessExited; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.back().value(quarro::key::Live).toBool(); },
                                patienceMs));
    sdk.edit([](Script& script) { script.captureStatus = SdkStatus_Ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.back().value(quarro::key::Live).toBool(); },
                                patienceMs));

    // A new session under the same token: its frames are not the token's first.
    EXPECT_EQ(sdk.inspect([](const ScriptedSdk& s) { return s.openedProcesses.size(); }), 2u);
    EXPECT_EQ(log.lines().size(), 1);
}

// The reader's clock in the test's hands: time moves only when the reader sleeps or a capture
// is made to take time, and every sleep is written down with whether its cycle captured.
class ManualClock : public ReaderClock {
public:
    struct Sleep {
        std::int64_t ms = 0;
        bool afterCapture = false;
    };

    std::int64_t nowMs() override { return now.load(); }

    void sleepMs(std::int64_t ms) override {
        {
            const std::lock_guard guard(lock);
            sleeps.push_back(Sleep{ms, captured});
            captured = false;
        }
        now += ms;
        // A moment of real time, so that the reader does not spin while the test looks on.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // A capture in the current cycle that takes `costMs`.
    void capture(std::int64_t costMs) {
        const std::lock_guard guard(lock);
        captured = true;
        now += costMs;
    }

    std::vector<Sleep> recorded() const {
        const std::lock_guard guard(lock);
        return sleeps;
    }

private:
    std::atomic<std::int64_t> now{0};
    mutable std::mutex lock;
    bool captured = false;
    std::vector<Sleep> sleeps;
};

using Sleeps = std::vector<ManualClock::Sleep>;

// Runs a reader on the manual clock under `token`, its frames taken as the controller takes
// them and each capture taking `captureCostMs`, until `done` holds for the sleeps so far.
Sleeps sleepsOfARun(ScriptedSdk& sdk, std::uint64_t token, std::int64_t captureCostMs,
                    const std::function<bool(const Sleeps&)>& done) {
    ManualClock clock;
    sdk.onCall = [&](const std::string& call) {
        if (call == "CaptureSnapshot") clock.capture(captureCostMs);
    };
    ReaderThread reader(nullptr, clock);
    QObject receiver;
    quarro::connectHandedOver(&reader, &ReaderThread::received, &receiver,
                              [&](uint64_t, QVariantMap) { reader.frameInFlight.exchange(false); });
    reader.request.store(token);
    reader.start();
    const bool finished = QTest::qWaitFor([&] { return done(clock.recorded()); }, patienceMs);
    reader.requestInterruption();
    reader.wait();
    sdk.onCall = nullptr;
    EXPECT_TRUE(finished);
    return clock.recorded();
}

std::size_t capturingCycles(const Sleeps& sleeps) {
    return static_cast<std::size_t>(
        std::count_if(sleeps.begin(), sleeps.end(),
                      [](const ManualClock::Sleep& sleep) { return sleep.afterCapture; }));
}

TEST(ReaderPacing, CapturesEveryQuarterSecondLessWhatTheCycleTookButRestsAtLeastTwentyMs) {
    const struct {
        std::int64_t captureCostMs;
        std::int64_t sleepMs;
    } cases[] = {{0, 250}, {100, 150}, {230, 20}, {300, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.captureCostMs);
        ScriptedSdk sdk(tinyWorld());
        const Sleeps sleeps =
            sleepsOfARun(sdk, tokenFor(1, 77), c.captureCostMs,
                         [](const Sleeps& sofar) { return capturingCycles(sofar) >= 3; });
        for (const ManualClock::Sleep& sleep : sleeps) {
            // A cycle that waits for its frame to be taken does nothing, with the session open.
            EXPECT_EQ(sleep.ms, sleep.afterCapture ? c.sleepMs : 250);
        }
    }
}

TEST(ReaderPacing, RestsOneSecondWithoutASession) {
    const struct {
        const char* name;
        std::uint64_t token;
        std::function<void(Script&)> stage;
    } cases[] = {
        {"disconnected", 0, [](Script&) {}},
        {"opening fails", tokenFor(1, 77),
         [](Script& s) { s.openStatus = SdkStatus_AccessFailed; }},
        {"capture fails", tokenFor(1, 77),
         [](Script& s) { s.captureStatus = SdkStatus_ProcessExited; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = tinyWorld();
        c.stage(script);
        ScriptedSdk sdk(script);
        // Disconnected, a few idle cycles; otherwise a few attempts, each after a status map.
        const auto attempts = [&] {
            return sdk.inspect([](const ScriptedSdk& s) { return s.callCount("GetVersion"); });
        };
        const Sleeps sleeps = sleepsOfARun(sdk, c.token, 0, [&](const Sleeps& sofar) {
            return c.token == 0 ? sofar.size() >= 5 : attempts() >= 3;
        });
        for (const ManualClock::Sleep& sleep : sleeps) EXPECT_EQ(sleep.ms, 1000);
        EXPECT_EQ(attempts() == 0, c.token == 0);
    }
}

}  // namespace
