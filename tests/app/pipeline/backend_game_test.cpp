// The controller and its reader against the real library and the simulator running as the game.

#include "pipeline/data_map_keys.h"
#include "qt_printers.h"

#include "pipeline/backend.h"
#include "game_named_child.h"
#include "pipeline/sdk_binding.h"
#include "platform/process_list.h"

#include "simulated_game.h"

#include <gtest/gtest.h>

#include <QDebug>
#include <QTest>

#include <memory>
#include <mutex>

namespace {

using brannock::testing::GameOptions;
using brannock::testing::SimulatedGame;

// Far beyond the reader's one-second retry; only a hang reaches it.
constexpr int kGenerousWaitMs = 20000;

// Status shown when detection does not find exactly one game.
const QString detectionText =
    QStringLiteral("Aucun jeu unique détecté · démarrer le jeu ou saisir son PID");

QString connectedText(std::uint32_t processId) {
    return QStringLiteral("Connecté · PID ") + QString::number(processId);
}

// An unreadable process list counts as another game, so tests skip rather than attach to a game
// they did not start.
bool anotherGameRuns() {
    const auto processes = quarro::runningProcesses();
    if (!processes) return true;
    for (const auto& process : *processes) {
        if (process.executableName.compare(QStringLiteral("Brannock.exe"), Qt::CaseInsensitive) ==
            0)
            return true;
    }
    return false;
}

// Every status text the controller publishes, in order.
class PublishedStatuses {
public:
    explicit PublishedStatuses(quarro::Backend& backend) : backend(backend) {
        // The receiver is the context object, so the connection ends when this recorder is
        // destroyed.
        QObject::connect(&backend, &quarro::Backend::changed, &receiver, [this] {
            texts.append(this->backend.data().value(quarro::key::Status).toString());
        });
    }

    bool waitFor(const QString& text) const {
        // Looks anywhere in the recorded history, not only at the latest status, and keeps the
        // event loop running while it waits.
        return QTest::qWaitFor([&] { return texts.contains(text); }, kGenerousWaitMs);
    }

    QStringList texts;

private:
    quarro::Backend& backend;
    QObject receiver;
};

class BackendWithTheGame : public ::testing::Test {
protected:
    // Each test needs the simulator build support and the loaded library; a failed load reports
    // the library's own error text.
    void SetUp() override {
        brannock::testing::supportSimulatorBuild();
        QString error;
        ASSERT_TRUE(quarro::loadSdk(error)) << error.toStdString();
    }
};

TEST_F(BackendWithTheGame, DetectsTheOneGameByItsName) {
    if (anotherGameRuns()) GTEST_SKIP() << "a game not started by this test runs on this machine";
    SimulatedGame game(GameOptions{});
    quarro::Backend backend;
    const PublishedStatuses statuses(backend);
    // An empty id makes the controller detect the game by name.
    backend.connectGame(QString());
    ASSERT_TRUE(statuses.waitFor(connectedText(game.processId())))
        << statuses.texts.join('\n').toStdString();
    EXPECT_TRUE(backend.data().value(quarro::key::Live).toBool());
}

TEST_F(BackendWithTheGame, TwoGamesRunningAreNotChosenBetween) {
    if (anotherGameRuns()) GTEST_SKIP() << "a game not started by this test runs on this machine";
    SimulatedGame first(GameOptions{});
    SimulatedGame second(GameOptions{});
    quarro::Backend backend;
    const PublishedStatuses statuses(backend);
    // A blank id also leads to detection, which with two games running must end in the detection
    // text.
    backend.connectGame(QStringLiteral("  "));
    ASSERT_TRUE(statuses.waitFor(detectionText)) << statuses.texts.join('\n').toStdString();
    EXPECT_FALSE(backend.data().value(quarro::key::Live).toBool());
    // Neither game may ever be connected, not even for a moment.
    for (const std::uint32_t id : {first.processId(), second.processId()}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(statuses.texts.contains(connectedText(id)));
    }
}

// A game process that has ended but is not reaped yet keeps its name: it is no game to detect,
// neither alone nor beside a running one.
TEST_F(BackendWithTheGame, AGameThatHasEndedButIsNotReapedIsNotDetected) {
    const struct {
        const char* name;
        bool liveGameBeside;
    } cases[] = {{"alone", false}, {"beside a running game", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (anotherGameRuns())
            GTEST_SKIP() << "a game not started by this test runs on this machine";
        // The child process keeps the game's name but has exited without being reaped.
        const GameNamedChild ended(GameNamedChild::Fate::EndsUnreaped);
        ASSERT_TRUE(ended.ready());
        std::unique_ptr<SimulatedGame> game;
        if (c.liveGameBeside) game = std::make_unique<SimulatedGame>(GameOptions{});
        quarro::Backend backend;
        const PublishedStatuses statuses(backend);
        backend.connectGame(QString());
        const QString expected = game ? connectedText(game->processId()) : detectionText;
        ASSERT_TRUE(statuses.waitFor(expected)) << statuses.texts.join('\n').toStdString();
        // The ended process must never have been opened, so no status may report its exit.
        EXPECT_EQ(statuses.texts.filter(QStringLiteral("Process exited")), QStringList());
    }
}

// Both ways of naming the game: detection and a given process id.
TEST_F(BackendWithTheGame, ReportsTheGameEndingAndThenFailsToReopen) {
    const struct {
        const char* name;
        bool byProcessId;
    } cases[] = {{"process id given", true}, {"game detected", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the detection case needs the machine free of other games; the process id case still
        // runs.
        if (!c.byProcessId && anotherGameRuns()) continue;
        SimulatedGame game(GameOptions{});
        quarro::Backend backend;
        const PublishedStatuses statuses(backend);
        backend.connectGame(c.byProcessId ? QString::number(game.processId()) : QString());
        ASSERT_TRUE(statuses.waitFor(connectedText(game.processId())))
            << statuses.texts.join('\n').toStdString();
        game.kill();
        ASSERT_TRUE(
            statuses.waitFor(QStringLiteral("CaptureSnapshot: Process exited; open a new session")))
            << statuses.texts.join('\n').toStdString();
        // The next attempt finds no game to open.
        const QString next = c.byProcessId ? QStringLiteral("OpenProcess: ") : detectionText;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QString shown = backend.data().value(quarro::key::Status).toString();
                // Checks the current status, because only the state after the retries settle
                // matters.
                return c.byProcessId ? shown.startsWith(next) : shown == next;
            },
            kGenerousWaitMs))
            << statuses.texts.join('\n').toStdString();
    }
}

// The reader's log lines, collected from whichever thread writes them.
std::mutex logLock;
QStringList snapshotLines;

// The reader may log from another thread, so lines are appended under the lock.
void collectSnapshotLines(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (!message.startsWith(QStringLiteral("SDK snapshot:"))) return;
    const std::lock_guard<std::mutex> hold(logLock);
    snapshotLines.append(message.trimmed());
}

QStringList loggedSnapshotLines() {
    const std::lock_guard<std::mutex> hold(logLock);
    return snapshotLines;
}

TEST_F(BackendWithTheGame, LogsTheFirstFrameOfEachConnectionOnly) {
    SimulatedGame game(GameOptions{});
    // The collected lines are global, so they are cleared before the handler goes in.
    snapshotLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectSnapshotLines);
    QStringList afterFirstConnection;
    QStringList afterSecondConnection;
    QVariantMap frame;
    {
        quarro::Backend backend;
        int liveFrames = 0;
        QObject receiver;
        QObject::connect(&backend, &quarro::Backend::changed, &receiver, [&] {
            if (backend.data().value(quarro::key::Live).toBool()) {
                ++liveFrames;
                frame = backend.data();
            }
        });
        // Reconnects to the same process id and waits for three live frames, so that any line
        // logged for later frames would show up.
        const auto connectAndTakeFrames = [&] {
            liveFrames = 0;
            backend.connectGame(QString::number(game.processId()));
            return QTest::qWaitFor([&] { return liveFrames >= 3; }, kGenerousWaitMs);
        };
        const bool first = connectAndTakeFrames();
        afterFirstConnection = loggedSnapshotLines();
        const bool second = connectAndTakeFrames();
        afterSecondConnection = loggedSnapshotLines();
        // The handler is restored before the ASSERTs, which return early on failure and would
        // otherwise leave it installed.
        qInstallMessageHandler(previous);
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
    }
    QString expected;
    // The expected line is built with QDebug from the last live frame's counts.
    QDebug(&expected) << "SDK snapshot:" << frame.value(quarro::key::TrainCount)
                      << frame.value(quarro::key::TrackCount)
                      << frame.value(quarro::key::SignalCount);
    // One line after the first connection despite three frames, and exactly one more after
    // reconnecting.
    EXPECT_EQ(afterFirstConnection, QStringList{expected.trimmed()});
    EXPECT_EQ(afterSecondConnection, (QStringList{expected.trimmed(), expected.trimmed()}));
}

}  // namespace
