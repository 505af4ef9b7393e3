#include "game_detection.h"
#include "process_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using quarro::RunningProcess;

const std::string detectionText = "Aucun jeu unique détecté · démarrer le jeu ou saisir son PID";

TEST(ChooseGameProcess, NeedsExactlyOneGameInTheList)
{
    const struct {
        const char *name;
        std::optional<std::vector<RunningProcess>> processes;
        std::uint32_t found; // 0: the detection fails
    } cases[] = {
        {"one game among others", std::vector<RunningProcess>{{10, "bash"}, {42, "Brannock.exe"}, {11, "sleep"}}, 42},
        {"letter case differs", std::vector<RunningProcess>{{7, "BRANNOCK.EXE"}}, 7},
        {"no game", std::vector<RunningProcess>{{10, "bash"}, {12, "Brannock"}}, 0},
        {"two games", std::vector<RunningProcess>{{42, "Brannock.exe"}, {43, "brannock.EXE"}}, 0},
        {"a game with process id 0", std::vector<RunningProcess>{{0, "Brannock.exe"}}, 0},
        {"empty list", std::vector<RunningProcess>{}, 0},
        {"unreadable list", std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.found != 0) {
            EXPECT_EQ(quarro::chooseGameProcess(c.processes), c.found);
            continue;
        }
        try {
            quarro::chooseGameProcess(c.processes);
            ADD_FAILURE() << "a game was chosen";
        } catch (const std::runtime_error &failure) {
            EXPECT_EQ(failure.what(), detectionText);
        }
    }
}

TEST(RunningProcesses, ListsAProcessUnderItsExecutablesName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString game = folder.filePath(QStringLiteral("Brannock.exe"));
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), game));
    QProcess process;
    process.start(game, {QStringLiteral("30")});
    ASSERT_TRUE(process.waitForStarted());
    const auto id = static_cast<std::uint32_t>(process.processId());

    const auto processes = quarro::runningProcesses();
    process.kill();
    process.waitForFinished();
    ASSERT_TRUE(processes.has_value());
    const auto listed = std::find_if(processes->begin(), processes->end(), [&](const RunningProcess &entry) {
        return entry.id == id;
    });
    ASSERT_NE(listed, processes->end());
    EXPECT_EQ(listed->executableName, QStringLiteral("Brannock.exe"));
}

// A child of this test that calls itself "Brannock.exe" and either keeps running or ends at
// once; an ended one stays unreaped (a zombie) until the object goes.
class NamedChild {
public:
    explicit NamedChild(bool ends)
    {
        id = ::fork();
        if (id == 0) {
            ::prctl(PR_SET_NAME, "Brannock.exe");
            if (ends)
                ::_exit(0);
            for (;;)
                ::pause();
        }
    }
    ~NamedChild()
    {
        if (id <= 0)
            return;
        ::kill(id, SIGKILL);
        ::waitpid(id, nullptr, 0);
    }
    NamedChild(const NamedChild &) = delete;
    NamedChild &operator=(const NamedChild &) = delete;

    // True once the child carries its name (a running one) or has ended, unreaped (an ended one).
    bool settled(bool ends) const
    {
        if (ends) {
            siginfo_t info{};
            return ::waitid(P_PID, static_cast<id_t>(id), &info, WEXITED | WNOWAIT) == 0;
        }
        QFile comm(QStringLiteral("/proc/%1/comm").arg(id));
        return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Brannock.exe";
    }

    pid_t id = -1;
};

TEST(RunningProcesses, LeavesOutAProcessThatHasEndedButIsNotReaped)
{
    NamedChild running(false);
    NamedChild ended(true);
    ASSERT_GT(running.id, 0);
    ASSERT_GT(ended.id, 0);
    for (int attempt = 0; attempt < 1000 && !running.settled(false); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(running.settled(false));
    ASSERT_TRUE(ended.settled(true));

    const auto processes = quarro::runningProcesses();
    ASSERT_TRUE(processes.has_value());
    std::vector<RunningProcess> children;
    std::copy_if(processes->begin(), processes->end(), std::back_inserter(children), [&](const RunningProcess &entry) {
        return entry.id == static_cast<std::uint32_t>(running.id) || entry.id == static_cast<std::uint32_t>(ended.id);
    });
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front().id, static_cast<std::uint32_t>(running.id));
    EXPECT_EQ(children.front().executableName, QStringLiteral("Brannock.exe"));
    // The game that runs is the one detected, not refused as one of two.
    EXPECT_EQ(quarro::chooseGameProcess(children), static_cast<std::uint32_t>(running.id));
}

} // namespace
