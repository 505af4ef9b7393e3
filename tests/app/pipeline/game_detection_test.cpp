/*
 * Tests game detection in two ways. chooseGameProcess is driven by a table of process lists: a
 * nonzero expected id must be returned, and zero means the call must throw runtime_error carrying
 * the French detection message. The other tests start real processes, either a copy of sleep
 * renamed Brannock.exe or GameNamedChild pairs. They check that runningProcesses lists a live
 * process under its executable name and leaves out an ended, unreaped one, so detection then picks
 * the running game rather than refusing two matches.
 */
#include "pipeline/game_detection.h"
#include "game_named_child.h"
#include "platform/process_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using quarro::RunningProcess;

// Compared exactly with what(), so any change to the wording thrown by chooseGameProcess must be
// made here too.
const std::string detectionText = "Aucun jeu unique détecté · démarrer le jeu ou saisir son PID";

TEST(ChooseGameProcess, NeedsExactlyOneGameInTheList) {
    const struct {
        const char* name;
        std::optional<std::vector<RunningProcess>> processes;
        std::uint32_t found;  // 0: the detection fails
    } cases[] = {
        {"one game among others",
         std::vector<RunningProcess>{{10, "bash"}, {42, "Brannock.exe"}, {11, "sleep"}}, 42},
        {"letter case differs", std::vector<RunningProcess>{{7, "BRANNOCK.EXE"}}, 7},
        {"no game", std::vector<RunningProcess>{{10, "bash"}, {12, "Brannock"}}, 0},
        {"two games", std::vector<RunningProcess>{{42, "Brannock.exe"}, {43, "brannock.EXE"}}, 0},
        {"a game with process id 0", std::vector<RunningProcess>{{0, "Brannock.exe"}}, 0},
        {"empty list", std::vector<RunningProcess>{}, 0},
        {"unreadable list", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero works as the failure marker only because the process-id-0 row itself expects
        // failure.
        if (c.found != 0) {
            EXPECT_EQ(quarro::chooseGameProcess(c.processes), c.found);
            continue;
        }
        try {
            quarro::chooseGameProcess(c.processes);
            // Reached only when nothing was thrown; an exception of another type escapes the loop
            // and fails the test.
            ADD_FAILURE() << "a game was chosen";
        } catch (const std::runtime_error& failure) {
            EXPECT_EQ(failure.what(), detectionText);
        }
    }
}

TEST(RunningProcesses, ListsAProcessUnderItsExecutablesName) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString game = folder.filePath(QStringLiteral("Brannock.exe"));
    // Copying the sleep binary gives a real executable whose file is named Brannock.exe, so the
    // listing has to report the launched file's name.
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), game));
    QProcess process;
    process.start(game, {QStringLiteral("30")});
    ASSERT_TRUE(process.waitForStarted());
    const auto id = static_cast<std::uint32_t>(process.processId());

    const auto processes = quarro::runningProcesses();
    // The child is killed and waited for before any ASSERT below can return early and leave it
    // sleeping.
    process.kill();
    process.waitForFinished();
    ASSERT_TRUE(processes.has_value());
    const auto listed = std::find_if(processes->begin(), processes->end(),
                                     [&](const RunningProcess& entry) { return entry.id == id; });
    ASSERT_NE(listed, processes->end());
    EXPECT_EQ(listed->executableName, QStringLiteral("Brannock.exe"));
}

TEST(RunningProcesses, LeavesOutAProcessThatHasEndedButIsNotReaped) {
    const GameNamedChild running(GameNamedChild::Fate::Runs);
    const GameNamedChild ended(GameNamedChild::Fate::EndsUnreaped);
    ASSERT_TRUE(running.ready());
    ASSERT_TRUE(ended.ready());

    const auto processes = quarro::runningProcesses();
    ASSERT_TRUE(processes.has_value());
    std::vector<RunningProcess> children;
    std::copy_if(processes->begin(), processes->end(), std::back_inserter(children),
                 [&](const RunningProcess& entry) {
                     return entry.id == running.processId() || entry.id == ended.processId();
                 });
    // Only one child may appear: the zombie's id still exists until the destructor reaps it, yet
    // it must be filtered out.
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front().id, running.processId());
    EXPECT_EQ(children.front().executableName, QStringLiteral("Brannock.exe"));
    // The game that runs is the one detected, not refused as one of two.
    EXPECT_EQ(quarro::chooseGameProcess(children), running.processId());
}

}  // namespace
