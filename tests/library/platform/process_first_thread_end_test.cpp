// A process whose first thread has ended while another runs on, as a Windows game under Wine
// whose main thread calls ExitThread, is running: it is read, and its image and module base are
// found, through whichever of its threads runs, and it ends when its last thread does.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "first_thread_end.h"
#include "platform/process.h"
#include "running_program.h"

// Defined by the linker at the first byte of the loaded image.
extern "C" const char __ehdr_start;

namespace halvorne::platform {
namespace {

constexpr std::size_t kBlockSize = 3 * 4096 + 100;

std::uint8_t patternByte(std::size_t i) { return static_cast<std::uint8_t>(i * 13 + 5); }

// The child's end of the command pipe.
int relayCommands = -1;

// Each relay thread waits for a byte on the command pipe, starts the next one and ends, so that
// the child runs one thread at a time, a new one after each byte; the end of the pipe ends the
// last thread, and the child with it.
void* relayThread(void*) {
    pthread_detach(pthread_self());
    char command = 0;
    if (read(relayCommands, &command, 1) == 1) {
        pthread_t next;
        pthread_create(&next, nullptr, &relayThread, nullptr);
    }
    return nullptr;
}

// A forked copy of this program that writes its own pattern into a block (this program's copy
// stays zero), hands its work to a relay thread and ends its first thread.
class RelayChild {
public:
    RelayChild() : block_(kBlockSize, 0) {}
    ~RelayChild() {
        if (commands_ >= 0) close(commands_);
        if (id_ > 0) {
            ::kill(id_, SIGKILL);
            waitpid(id_, nullptr, 0);
        }
    }
    RelayChild(const RelayChild&) = delete;
    RelayChild& operator=(const RelayChild&) = delete;

    void start() {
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
        ASSERT_TRUE(test::awaitFirstThreadEnd(id()));
    }

    std::uint32_t id() const { return static_cast<std::uint32_t>(id_); }
    std::uint64_t block() const { return reinterpret_cast<std::uint64_t>(block_.data()); }

    // Starts the next thread and waits until the one that ran before it has ended.
    void relay() {
        const std::vector<std::uint32_t> before = test::threadsWithMemory(id());
        ASSERT_EQ(before.size(), 1u);
        ASSERT_EQ(write(commands_, "+", 1), 1);
        ASSERT_TRUE(test::eventually([&] {
            const std::vector<std::uint32_t> now = test::threadsWithMemory(id());
            return now.size() == 1 && now[0] != before[0];
        }));
    }

    // Ends it as a crash would.
    void kill() { ASSERT_EQ(::kill(id_, SIGKILL), 0); }
    // Lets its last thread return, which ends it as a normal exit.
    void endLastThread() {
        close(commands_);
        commands_ = -1;
    }
    // Waits for its end without reaping it, so that its id still names it.
    void awaitEnd() {
        siginfo_t ended{};
        ASSERT_EQ(waitid(P_PID, static_cast<id_t>(id_), &ended, WEXITED | WNOWAIT), 0);
    }

private:
    [[noreturn]] void runChild(int commands) {
        relayCommands = commands;
        for (std::size_t i = 0; i < block_.size(); ++i) block_[i] = patternByte(i);
        pthread_t first;
        if (pthread_create(&first, nullptr, &relayThread, nullptr) == 0) {
            // The raw call ends this thread only, and unwinds none of the test runner's frames.
            syscall(SYS_exit, 0);
        }
        _exit(1);
    }

    std::vector<std::uint8_t> block_;
    pid_t id_ = -1;
    int commands_ = -1;
};

struct NamedCheck {
    const char* name;
    std::function<void()> check;
};

// Each entry point's answer for a running child.
std::vector<NamedCheck> runningChecks(const Process& process, const RelayChild& child) {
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
             PathText path;
             ASSERT_TRUE(process.imagePath(path));
             EXPECT_EQ(std::filesystem::path(path), test::runningProgramPath());
         }},
        {"moduleBase",
         [&] {
             std::uint64_t base = 0;
             ASSERT_TRUE(process.moduleBase(base));
             EXPECT_EQ(base, reinterpret_cast<std::uint64_t>(&__ehdr_start));
         }},
    };
}

// Whichever entry point is asked first after the thread that reads went through has ended
// finds a running one, and the others answer through it.
TEST(ProcessFirstThreadEnded, IsReadThroughWhicheverThreadRuns) {
    RelayChild child;
    ASSERT_NO_FATAL_FAILURE(child.start());
    Process process;
    ASSERT_TRUE(process.open(child.id()));
    const std::vector<NamedCheck> checks = runningChecks(process, child);
    for (const NamedCheck& check : checks) {
        SCOPED_TRACE(check.name);
        check.check();
    }
    for (const NamedCheck& first : checks) {
        SCOPED_TRACE(std::string("asked first after a relay: ") + first.name);
        ASSERT_NO_FATAL_FAILURE(child.relay());
        first.check();
        for (const NamedCheck& check : checks) {
            SCOPED_TRACE(check.name);
            check.check();
        }
    }
}

// The already open process and one opened on it afterwards both tell its end, however it came.
TEST(ProcessFirstThreadEnded, EndsWithItsLastThread) {
    struct Case {
        const char* name;
        void (RelayChild::*end)();
    };
    const Case cases[] = {
        {"killed", &RelayChild::kill},
        {"its last thread returned", &RelayChild::endLastThread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayChild child;
        ASSERT_NO_FATAL_FAILURE(child.start());
        Process process;
        ASSERT_TRUE(process.open(child.id()));
        std::uint64_t word = 0;
        ASSERT_TRUE(process.read(child.block(), &word, sizeof word));
        ASSERT_FALSE(process.hasEnded());

        ASSERT_NO_FATAL_FAILURE((child.*c.end)());
        ASSERT_NO_FATAL_FAILURE(child.awaitEnd());
        EXPECT_TRUE(process.hasEnded());
        EXPECT_FALSE(process.read(child.block(), &word, sizeof word));
        ReadBlock block{child.block(), &word, sizeof word};
        EXPECT_FALSE(process.read(&block, 1));
        PathText path;
        EXPECT_FALSE(process.imagePath(path));
        std::uint64_t base = 0;
        EXPECT_FALSE(process.moduleBase(base));

        Process late;
        ASSERT_TRUE(late.open(child.id()));
        EXPECT_TRUE(late.hasEnded());
    }
}

}  // namespace
}  // namespace halvorne::platform
