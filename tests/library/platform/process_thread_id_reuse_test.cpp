// A thread's id passes to another process once the thread has ended. A process that was read
// through one of its threads other than the first must not be read through that id once the
// thread has ended: here the id is given to another copy of this program, whose block holds
// zeros where the child's holds its pattern, before the process is asked anything again.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "first_thread_end.h"
#include "platform/process.h"
#include "relay_child.h"

namespace halvorne::platform {
namespace {

// A copy of this program that does nothing, started under a chosen id.
class IdTaker {
public:
    explicit IdTaker(std::uint32_t id) {
        // The id allocated next is the one after the last one given out.
        std::ofstream("/proc/sys/kernel/ns_last_pid") << id - 1 << std::flush;
        id_ = fork();
        if (id_ == 0) {
            for (;;) pause();
        }
    }
    ~IdTaker() {
        if (id_ > 0) {
            kill(id_, SIGKILL);
            waitpid(id_, nullptr, 0);
        }
    }
    IdTaker(const IdTaker&) = delete;
    IdTaker& operator=(const IdTaker&) = delete;

    pid_t id() const { return id_; }

private:
    pid_t id_ = -1;
};

// Choosing the next id needs a process namespace of the test's own, where nothing else takes
// ids meanwhile; its CTest case runs it as the first process of one.
TEST(ProcessThreadIdReuse, AThreadsIdTakenByAnotherProcessIsNotReadThrough) {
    if (getpid() != 1) GTEST_SKIP() << "needs to be the first process of a process namespace";
    test::RelayChild child;
    ASSERT_NO_FATAL_FAILURE(child.start());
    Process process;
    ASSERT_TRUE(process.open(child.id()));
    std::vector<std::unique_ptr<IdTaker>> takers;
    test::checkEachAskedFirstAfterARelay(process, child, [&](std::uint32_t ended) {
        // The id is given out again a little after the thread has gone.
        std::unique_ptr<IdTaker> taker;
        ASSERT_TRUE(test::eventually([&] {
            taker = std::make_unique<IdTaker>(ended);
            return taker->id() == static_cast<pid_t>(ended);
        }));
        takers.push_back(std::move(taker));
    });
}

}  // namespace
}  // namespace halvorne::platform
