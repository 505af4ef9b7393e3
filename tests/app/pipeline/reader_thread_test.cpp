#include "qt_printers.h"
#include "records.h"
#include "scripted_sdk.h"

#include "reader_thread.h"
#include "interface/status_text.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <iostream>
#include <memory>
#include <mutex>

namespace {

using namespace records;
using quarro::ReaderThread;
using scripted::Script;
using scripted::ScriptedSdk;

constexpr int patienceMs = 10000;

std::uint64_t tokenFor(std::uint64_t generation, std::uint32_t processId)
{
    return (generation << 32) | processId;
}

Script tinyWorld()
{
    Script script;
    script.tracks = {track(trackId(1)), track(trackId(2))};
    script.trains = {positionedTrain(trainId(1), trackId(1), 0.5, 1, "Express")};
    script.signals = {signal(signalId(1), trackId(2))};
    return script;
}

// Collects the "SDK snapshot:" lines the reader logs, from whichever thread writes them.
class SnapshotLogLines {
public:
    SnapshotLogLines()
    {
        instance = this;
        previous = qInstallMessageHandler(&SnapshotLogLines::handle);
    }
    ~SnapshotLogLines()
    {
        qInstallMessageHandler(previous);
        instance = nullptr;
    }
    QStringList lines() const
    {
        const std::lock_guard guard(lock);
        return collected;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtInfoMsg && message.startsWith(QStringLiteral("SDK snapshot:"))) {
            const std::lock_guard guard(instance->lock);
            instance->collected.append(message);
        }
    }

    static inline SnapshotLogLines *instance = nullptr;
    QtMessageHandler previous = nullptr;
    mutable std::mutex lock;
    QStringList collected;
};

// A reader on the scripted library whose frames are taken on this thread the way the
// controller takes them (clearing the in-flight flag), unless the test holds them back.
class ReaderThreadTest : public testing::Test {
protected:
    ReaderThreadTest()
        : sdk(tinyWorld())
    {
        QObject::connect(&reader, &ReaderThread::received, &receiver, [this](uint64_t token, QVariantMap data) {
            if (takeFrames)
                reader.frameInFlight.exchange(false);
            tokens.push_back(token);
            frames.append(data);
        });
    }

    ~ReaderThreadTest() override
    {
        sdk.release();
        reader.requestInterruption();
        reader.wait();
    }

    void start(std::uint64_t token)
    {
        reader.request.store(token);
        reader.start();
    }

    bool waitForFrames(int count)
    {
        return QTest::qWaitFor([&] { return frames.size() >= count; }, patienceMs);
    }

    QString statusOf(int index) const { return frames.value(index).value("status").toString(); }

    ScriptedSdk sdk;
    ReaderThread reader;
    QObject receiver;
    bool takeFrames = true;
    std::vector<std::uint64_t> tokens;
    QList<QVariantMap> frames;
};

TEST_F(ReaderThreadTest, StaysIdleWithoutAToken)
{
    start(0);
    QTest::qWait(1500);
    reader.requestInterruption();
    reader.wait();
    EXPECT_TRUE(frames.isEmpty());
    EXPECT_TRUE(sdk.calls.empty());
    EXPECT_TRUE(sdk.openedProcesses.empty());
}

TEST_F(ReaderThreadTest, OpensASessionAndHandsOverLiveFramesLoggingTheFirstOnly)
{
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
        EXPECT_TRUE(frames[index].value("live").toBool());
        EXPECT_EQ(statusOf(index), QStringLiteral("Connecté · PID 77"));
    }
    EXPECT_EQ(sdk.openedProcesses, std::vector<std::uint32_t>{77});
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("SDK snapshot: QVariant(int, 1) QVariant(int, 2) QVariant(int, 1)")});
    // The loop closes its session on the way out.
    EXPECT_EQ(sdk.closedSessions.size(), 1u);
    std::cout << "frames per second: " << (frames.size() - 1) * 1000.0 / static_cast<double>(spentMs) << '\n';
}

TEST_F(ReaderThreadTest, TurnsEveryFailedOpeningIntoAStatusMap)
{
    const struct {
        const char *name;
        std::function<void(Script &)> stage;
        QString status;
    } cases[] = {
        {"version refused", [](Script &s) { s.versionStatus = SdkStatus_InvalidArgument; },
         QStringLiteral("GetVersion: Invalid argument or ABI version")},
        {"version 0.8", [](Script &s) { s.version.minor = 8; },
         QStringLiteral("HalvorneSDK 0.7.x required: Invalid argument or ABI version")},
        {"interface 3", [](Script &s) { s.version.abi = 3; },
         QStringLiteral("HalvorneSDK 0.7.x required: Invalid argument or ABI version")},
        {"unsupported game", [](Script &s) { s.openStatus = SdkStatus_UnsupportedBinary; },
         QStringLiteral("OpenProcess: Unsupported game binary")},
        {"no such process", [](Script &s) { s.openStatus = SdkStatus_AccessFailed; },
         QStringLiteral("OpenProcess: Process or file access failed")},
    };
    std::uint64_t generation = 0;
    start(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sdk.edit([&](Script &script) {
            script = tinyWorld();
            c.stage(script);
        });
        const int before = static_cast<int>(frames.size());
        reader.request.store(tokenFor(++generation, 77));
        ASSERT_TRUE(waitForFrames(before + 1));
        EXPECT_FALSE(frames.back().value("live").toBool());
        EXPECT_EQ(frames.back().value("status").toString(), c.status);
        EXPECT_EQ(frames.back().keys().size(), 23);
    }
    reader.request.store(0);
    QTest::qWait(1200);
    // No session was ever opened, so none was closed.
    EXPECT_TRUE(sdk.inspect([](const ScriptedSdk &s) { return s.closedSessions.empty(); }));
}

TEST_F(ReaderThreadTest, ReportsTheGameEndingAndTriesAgainASecondLater)
{
    start(tokenFor(1, 77));
    ASSERT_TRUE(waitForFrames(1));
    sdk.edit([](Script &script) { script.captureStatus = SdkStatus_ProcessExited; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.back().value("live").toBool(); }, patienceMs));
    EXPECT_EQ(frames.back().value("status").toString(), QStringLiteral("CaptureSnapshot: Process exited; open a new session"));
    const std::size_t closed = sdk.inspect([](const ScriptedSdk &s) { return s.closedSessions.size(); });
    EXPECT_EQ(closed, 1u);

    // The next attempt opens a new session.
    const int failures = static_cast<int>(frames.size());
    ASSERT_TRUE(waitForFrames(failures + 1));
    EXPECT_EQ(sdk.inspect([](const ScriptedSdk &s) { return s.openedProcesses.size(); }), 2u);
}

TEST_F(ReaderThreadTest, KeepsAtMostOneFrameInFlight)
{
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

TEST_F(ReaderThreadTest, ANewTokenClosesTheSessionAndLogsItsFirstFrameAgain)
{
    const SnapshotLogLines log;
    start(tokenFor(1, 77));
    ASSERT_TRUE(waitForFrames(2));
    reader.request.store(tokenFor(2, 78));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tokens.back() == tokenFor(2, 78); }, patienceMs));
    ASSERT_TRUE(waitForFrames(static_cast<int>(frames.size()) + 1));
    EXPECT_EQ(statusOf(static_cast<int>(frames.size()) - 1), QStringLiteral("Connecté · PID 78"));
    const auto [opened, closed] = sdk.inspect([](const ScriptedSdk &s) {
        return std::pair(s.openedProcesses, s.closedSessions.size());
    });
    EXPECT_EQ(opened, (std::vector<std::uint32_t>{77, 78}));
    EXPECT_EQ(closed, 1u);
    EXPECT_EQ(log.lines().size(), 2);
}

TEST_F(ReaderThreadTest, CapturesTheViewAsItWasAtTheStartOfTheCycle)
{
    {
        const std::lock_guard lock(reader.viewLock);
        reader.view.scope = quarro::ViewScope::OneTrack;
        reader.view.trackId = trackId(2);
        reader.view.viewRevision = 41;
    }
    start(tokenFor(1, 77));
    ASSERT_TRUE(waitForFrames(1));
    EXPECT_EQ(frames.front().value("viewRevision").toULongLong(), 41u);
    EXPECT_EQ(frames.front().value("filteredCount").toInt(), 1);
}

TEST_F(ReaderThreadTest, EndsAfterItsSleepWhenInterruptedAndClosesItsSession)
{
    start(tokenFor(1, 77));
    ASSERT_TRUE(waitForFrames(1));
    sdk.edit([](Script &script) { script.captureStatus = SdkStatus_DataUnavailable; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.back().value("live").toBool(); }, patienceMs));
    sdk.edit([](Script &script) { script.captureStatus = SdkStatus_Ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.back().value("live").toBool(); }, patienceMs));
    reader.requestInterruption();
    ASSERT_TRUE(reader.wait(patienceMs));
    const int handedOver = static_cast<int>(frames.size());
    QTest::qWait(300);
    EXPECT_EQ(frames.size(), handedOver);
    EXPECT_EQ(sdk.closedSessions.size(), sdk.openedProcesses.size());
}

} // namespace
