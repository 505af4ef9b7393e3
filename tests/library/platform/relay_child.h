#pragma once
// A process whose first thread has ended while another runs on, as a Windows game under Wine
// whose main thread calls ExitThread, and what a Process opened on it answers while it runs.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/process.h"

namespace halvorne::test {

// A forked copy of this program that writes its own pattern into a block (this program's copy
// stays zero), hands its work to a relay thread and ends its first thread. A relay thread
// starts the next one and ends on command, so that the child runs one thread at a time.
class RelayChild {
public:
    RelayChild();
    // Kills and reaps the child.
    ~RelayChild();
    RelayChild(const RelayChild&) = delete;
    RelayChild& operator=(const RelayChild&) = delete;

    // Forks and waits until the child's first thread has ended.
    void start();

    std::uint32_t id() const { return static_cast<std::uint32_t>(id_); }
    std::uint64_t block() const { return reinterpret_cast<std::uint64_t>(block_.data()); }
    // The one thread that runs (the one thread with memory).
    void runningThread(std::uint32_t& thread) const;

    // Starts the next thread and waits until the one that ran before it has ended.
    void relay();
    // Ends it as a crash would.
    void kill();
    // Lets its last thread return, which ends it as a normal exit.
    void endLastThread();
    // Waits for its end without reaping it, so that its id still names it.
    void awaitEnd();

private:
    [[noreturn]] void runChild(int commands);

    std::vector<std::uint8_t> block_;
    pid_t id_ = -1;
    int commands_ = -1;
};

struct NamedCheck {
    const char* name;
    std::function<void()> check;
};

// What each of the process's entry points answers for a running child: it has not ended, its
// block reads (alone and in a batch) as the child wrote it, its image is this program's file,
// and its module base is where this program's image starts.
std::vector<NamedCheck> runningChecks(const platform::Process& process, const RelayChild& child);

// Every check, then for each entry point in turn: a relay, whatever must follow it (given the
// thread that the relay ended), that entry point asked first and every check again.
void checkEachAskedFirstAfterARelay(const platform::Process& process, RelayChild& child,
                                    const std::function<void(std::uint32_t ended)>& afterRelay);

}  // namespace halvorne::test
