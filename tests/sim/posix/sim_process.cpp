#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace brannock::testing {

namespace {

// Only a guard against a hung child; a healthy start takes a fraction of it.
constexpr int kReadyGuardMs = 120'000;

}  // namespace

std::filesystem::path SimProcess::executable() { return BRANNOCK_EXE; }

SimProcess::SimProcess(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> argv = {BRANNOCK_EXE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    pid_t pid = -1;
    const int status = posix_spawn(&pid, BRANNOCK_EXE, &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    output_ = pipeEnds[0];
    if (status != 0) {
        close(output_);
        throw std::runtime_error("cannot start " + std::string(BRANNOCK_EXE));
    }
    id_ = static_cast<std::uint32_t>(pid);
}

SimProcess::~SimProcess() {
    if (!ended_) kill();
    close(output_);
}

std::optional<std::string> SimProcess::firstLine() {
    std::string line;
    pollfd poller{output_, POLLIN, 0};
    while (poll(&poller, 1, kReadyGuardMs) > 0) {
        char c;
        if (::read(output_, &c, 1) != 1) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
    return std::nullopt;
}

bool SimProcess::read(std::uint64_t address, void* destination, std::size_t size) const {
    iovec local{destination, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    return process_vm_readv(static_cast<pid_t>(id_), &local, 1, &remote, 1, 0) ==
           static_cast<ssize_t>(size);
}

void SimProcess::kill() { stop(SIGKILL); }

std::optional<int> SimProcess::stop(int signal) {
    ::kill(static_cast<pid_t>(id_), signal);
    return wait();
}

std::optional<int> SimProcess::wait() {
    int status = 0;
    if (waitpid(static_cast<pid_t>(id_), &status, 0) != static_cast<pid_t>(id_))
        return std::nullopt;
    ended_ = true;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace brannock::testing
