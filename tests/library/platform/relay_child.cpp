#include "relay_child.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "first_thread_end.h"
#include "running_program.h"

// Defined by the linker at the first byte of the loaded image.
extern "C" const char __ehdr_start;

namespace halvorne::test {

namespace {

constexpr std::size_t kBlockSize = 3 * 4096 + 100;

std::uint8_t patternByte(std::size_t i) { return static_cast<std::uint8_t>(i * 13 + 5); }

// The child's end of the command pipe.
int relayCommands = -1;

// Waits for a byte on the command pipe, starts the next relay thread and ends; the end of the
// pipe ends the last thread, and the child with it.
void* relayThread(void*) {
    pthread_detach(pthread_self());
    char command = 0;
    if (read(relayCommands, &command, 1) == 1) {
        pthread_t next;
        pthread_create(&next, nullptr, &relayThread, nullptr);
    }
    return nullptr;
}

}  // namespace

RelayChild::RelayChild() : block_(kBlockSize, 0) {}

RelayChild::~RelayChild() {
    if (commands_ >= 0) close(commands_);
    if (id_ > 0) {
        ::kill(id_, SIGKILL);
        waitpid(id_, nullptr, 0);
    }
}

void RelayChild::start() {
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    id_ = fork();
    ASSERT_GE(id_, 0);
    if (id_ == 0) {
        close(pipeEnds[1]);
        runChild(pipeEnds[0]);
    }
    close(pipeEnds[0]);
    commands_ = pipeEnds[1];
    ASSERT_TRUE(awaitFirstThreadEnd(id()));
}

void RelayChild::runningThread(std::uint32_t& thread) const {
    const std::vector<std::uint32_t> running = threadsWithMemory(id());
    ASSERT_EQ(running.size(), 1u);
    thread = running[0];
}

void RelayChild::relay() {
    std::uint32_t before = 0;
    ASSERT_NO_FATAL_FAILURE(runningThread(before));
    ASSERT_EQ(write(commands_, "+", 1), 1);
    ASSERT_TRUE(eventually([&] {
        const std::vector<std::uint32_t> now = threadsWithMemory(id());
        return now.size() == 1 && now[0] != before;
    }));
}

void RelayChild::kill() { ASSERT_EQ(::kill(id_, SIGKILL), 0); }

void RelayChild::endLastThread() {
    close(commands_);
    commands_ = -1;
}

void RelayChild::awaitEnd() {
    siginfo_t ended{};
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(id_), &ended, WEXITED | WNOWAIT), 0);
}

void RelayChild::runChild(int commands) {
    relayCommands = commands;
    for (std::size_t i = 0; i < block_.size(); ++i) block_[i] = patternByte(i);
    pthread_t first;
    if (pthread_create(&first, nullptr, &relayThread, nullptr) == 0) {
        // The raw call ends this thread only, and unwinds none of the test runner's frames.
        syscall(SYS_exit, 0);
    }
    _exit(1);
}

std::vector<NamedCheck> runningChecks(const platform::Process& process, const RelayChild& child) {
    return {
        {"hasEnded", [&] { EXPECT_FALSE(process.hasEnded()); }},
        {"read",
         [&] {
             std::vector<std::uint8_t> got(kBlockSize, 0);
             ASSERT_TRUE(process.read(child.block(), got.data(), got.size()));
             for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], patternByte(i)) << i;
         }},
        {"batch read",
         [&] {
             const std::size_t offsets[] = {kBlockSize - 8, 0, 5000};
             std::vector<std::uint64_t> got(std::size(offsets), 0);
             std::vector<ReadBlock> blocks;
             for (std::size_t i = 0; i < got.size(); ++i) {
                 blocks.push_back({child.block() + offsets[i], &got[i], sizeof got[i]});
             }
             ASSERT_TRUE(process.read(blocks.data(), blocks.size()));
             for (std::size_t i = 0; i < got.size(); ++i) {
                 std::uint64_t expected = 0;
                 auto* bytes = reinterpret_cast<std::uint8_t*>(&expected);
                 for (std::size_t b = 0; b < sizeof expected; ++b) {
                     bytes[b] = patternByte(offsets[i] + b);
                 }
                 EXPECT_TRUE(blocks[i].done);
                 EXPECT_EQ(got[i], expected) << offsets[i];
             }
         }},
        {"imagePath",
         [&] {
             platform::PathText path;
             ASSERT_TRUE(process.imagePath(path));
             EXPECT_EQ(std::filesystem::path(path), runningProgramPath());
         }},
        {"moduleBase",
         [&] {
             std::uint64_t base = 0;
             ASSERT_TRUE(process.moduleBase(base));
             EXPECT_EQ(base, reinterpret_cast<std::uint64_t>(&__ehdr_start));
         }},
    };
}

void checkEachAskedFirstAfterARelay(const platform::Process& process, RelayChild& child,
                                    const std::function<void(std::uint32_t ended)>& afterRelay) {
    const std::vector<NamedCheck> checks = runningChecks(process, child);
    for (const NamedCheck& check : checks) {
        SCOPED_TRACE(check.name);
        check.check();
    }
    for (const NamedCheck& first : checks) {
        SCOPED_TRACE(std::string("asked first after a relay: ") + first.name);
        std::uint32_t ended = 0;
        ASSERT_NO_FATAL_FAILURE(child.runningThread(ended));
        ASSERT_NO_FATAL_FAILURE(child.relay());
        ASSERT_NO_FATAL_FAILURE(afterRelay(ended));
        first.check();
        for (const NamedCheck& check : checks) {
            SCOPED_TRACE(check.name);
            check.check();
        }
    }
}

}  // namespace halvorne::test
