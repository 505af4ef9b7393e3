#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/sim_platform.h"

// Defined by the linker at the first byte of the loaded image.
extern "C" const char __ehdr_start;

namespace brannock {

namespace {

std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flag is set from a signal handler");

void onStopSignal(int) { stopFlag.store(true); }

}  // namespace

std::uint64_t imageBase() { return reinterpret_cast<std::uint64_t>(&__ehdr_start); }

std::uint64_t currentProcessId() { return static_cast<std::uint64_t>(getpid()); }

// Through the calling thread's own entries: those of the process are gone once its first thread
// has ended.
std::filesystem::path executablePath() {
    return std::filesystem::read_symlink("/proc/thread-self/exe");
}

void installStopHandlers() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool stopRequested() { return stopFlag.load(); }

void endCurrentThread() { pthread_exit(nullptr); }

}  // namespace brannock
