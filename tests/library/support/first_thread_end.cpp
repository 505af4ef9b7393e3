/*
 * Watches Linux threads through /proc and process_vm_readv. A thread counts as having memory while
 * a one-byte read through its id does not fail with ESRCH. threadsWithMemory applies that test to
 * each task entry, and awaitFirstThreadEnd polls it for the process id through eventually.
 */
#include "first_thread_end.h"

#include <dirent.h>
#include <sys/uio.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace halvorne::test {

namespace {

// Polls every millisecond for up to a minute.
constexpr auto kGuard = std::chrono::seconds(60);
constexpr auto kPause = std::chrono::milliseconds(1);

// Address 0 is never mapped: a read there fails with ESRCH only when the thread that the id
// names has no memory (any more).
bool memoryGoneById(std::uint32_t id) {
    char byte = 0;
    iovec local{&byte, 1};
    iovec remote{nullptr, 1};
    return process_vm_readv(static_cast<pid_t>(id), &local, 1, &remote, 1, 0) < 0 && errno == ESRCH;
}

}  // namespace

bool eventually(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + kGuard;
    // The condition is checked before the clock, so one that is already true returns at once
    // without sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(kPause);
    }
    return true;
}

std::vector<std::uint32_t> threadsWithMemory(std::uint32_t processId) {
    std::vector<std::uint32_t> threads;
    DIR* tasks = opendir(("/proc/" + std::to_string(processId) + "/task").c_str());
    if (tasks == nullptr) return threads;
    while (const dirent* entry = readdir(tasks)) {
        // Skips "." and ".."; every other task entry is a numeric thread id.
        if (entry->d_name[0] == '.') continue;
        const auto thread = static_cast<std::uint32_t>(std::stoul(entry->d_name));
        if (!memoryGoneById(thread)) threads.push_back(thread);
    }
    closedir(tasks);
    return threads;
}

bool awaitFirstThreadEnd(std::uint32_t processId) {
    return eventually([processId] { return memoryGoneById(processId); });
}

}  // namespace halvorne::test
