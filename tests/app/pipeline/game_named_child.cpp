/*
 * Forks a child that renames itself Brannock.exe and then either pauses forever or exits at once.
 * The constructor polls up to 1000 times, 10 ms apart, until hasSettled sees that name in /proc or
 * sees the exit through waitid with WNOWAIT, which leaves the zombie unreaped. The destructor
 * kills and reaps the child.
 */
#include "game_named_child.h"

#include <QFile>

#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

GameNamedChild::GameNamedChild(Fate fate) {
    id = ::fork();
    if (id == 0) {
        ::prctl(PR_SET_NAME, "Brannock.exe");
        // _exit skips the atexit handlers and stdio flushing that the forked copy inherited.
        if (fate == Fate::EndsUnreaped) ::_exit(0);
        for (;;) ::pause();
    }
    if (id < 0) return;
    // Far beyond what a fork takes; only a hung machine reaches it.
    for (int attempt = 0; attempt < 1000 && !settled; ++attempt) {
        settled = hasSettled(fate);
        if (!settled) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

GameNamedChild::~GameNamedChild() {
    if (id <= 0) return;
    ::kill(id, SIGKILL);
    ::waitpid(id, nullptr, 0);
}

bool GameNamedChild::hasSettled(Fate fate) const {
    if (fate == Fate::EndsUnreaped) {
        // Waits for the end without reaping it.
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(id), &info, WEXITED | WNOWAIT) == 0;
    }
    QFile comm(QStringLiteral("/proc/%1/comm").arg(id));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Brannock.exe";
}
