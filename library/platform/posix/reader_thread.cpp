#include "reader_thread.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace halvorne::platform {

namespace {

// Whether the thread that the id names has no memory (any more): ended or ending. Address 0 is
// never mapped, so a thread with memory answers with EFAULT; other failures tell nothing, and
// the thread counts as having memory.
bool memoryGone(std::uint32_t threadId) noexcept {
    char byte = 0;
    iovec local{&byte, 1};
    iovec remote{nullptr, 1};
    return process_vm_readv(static_cast<pid_t>(threadId), &local, 1, &remote, 1, 0) < 0 &&
           errno == ESRCH;
}

// Whether the thread that an entry (its /proc task folder) was opened on still exists: a lookup
// in the folder of a thread that has ended fails with ENOENT. False too when that cannot be
// told; errno then says other than ENOENT.
bool threadExists(int entry) noexcept { return faccessat(entry, "stat", F_OK, 0) == 0; }

enum class ThreadSearch {
    Found,
    NoneHasMemory,  // the process has ended, or is ending
    Failed,         // the threads could not all be looked at
};

bool threadIdOf(const char* name, std::uint32_t& threadId) noexcept {
    const char* end = name + std::strlen(name);
    const auto [stop, error] = std::from_chars(name, end, threadId);
    return error == std::errc() && stop == end && threadId != 0;
}

// Whether the thread of a name listed in a process's task folder has memory. Its id is tested
// first and its entry after: a thread still there after the test is the one its id named.
ThreadSearch testListedThread(int tasks, const char* name, std::uint32_t& threadId,
                              int& entry) noexcept {
    std::uint32_t listed = 0;
    if (!threadIdOf(name, listed)) {
        return ThreadSearch::NoneHasMemory;
    }
    const int opened = openat(tasks, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) {
        // ENOENT: the thread has ended since the listing.
        return errno == ENOENT ? ThreadSearch::NoneHasMemory : ThreadSearch::Failed;
    }
    ThreadSearch search = ThreadSearch::NoneHasMemory;
    if (!memoryGone(listed)) {
        if (threadExists(opened)) {
            threadId = listed;
            entry = opened;
            return ThreadSearch::Found;
        }
        if (errno != ENOENT) {
            search = ThreadSearch::Failed;
        }
    }
    close(opened);
    return search;
}

// A thread of the process that has memory: its id and an entry bound to it.
ThreadSearch findThreadWithMemory(std::uint32_t processId, std::uint32_t& threadId,
                                  int& entry) noexcept {
    constexpr std::string_view kProc = "/proc/";
    constexpr std::string_view kTasks = "/task";
    std::array<char, 32> path{};
    char* const idEnd = std::to_chars(std::copy(kProc.begin(), kProc.end(), path.data()),
                                      path.data() + path.size(), processId)
                            .ptr;
    std::copy(kTasks.begin(), kTasks.end(), idEnd);
    // The folder, once open, lists and looks up the threads of the process it was opened on,
    // whatever the id names later.
    const int tasks = open(path.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) {
        // ENOENT: the id names no process, so the one it named has ended.
        return errno == ENOENT ? ThreadSearch::NoneHasMemory : ThreadSearch::Failed;
    }
    DIR* listing = fdopendir(tasks);
    if (listing == nullptr) {
        close(tasks);
        return ThreadSearch::Failed;
    }
    ThreadSearch search = ThreadSearch::NoneHasMemory;
    errno = 0;
    while (const dirent* listed = readdir(listing)) {
        const ThreadSearch tested = testListedThread(tasks, listed->d_name, threadId, entry);
        if (tested == ThreadSearch::Found) {
            closedir(listing);
            return tested;
        }
        if (tested == ThreadSearch::Failed) {
            search = tested;
        }
        errno = 0;
    }
    if (errno != 0) {
        search = ThreadSearch::Failed;
    }
    closedir(listing);
    return search;
}

}  // namespace

Memory ReaderThread::settle() noexcept {
    if (thread_ == 0) {
        return Memory::Gone;
    }
    return holdsMemory() ? Memory::Held : choose();
}

ssize_t ReaderThread::read(const iovec* local, std::size_t localCount, const iovec* remote,
                           std::size_t remoteCount) noexcept {
    ssize_t got = -1;
    const bool made = throughLiveThread([&] {
        got = process_vm_readv(static_cast<pid_t>(thread_), local, localCount, remote, remoteCount,
                               0);
        return got < 0 ? errno == ESRCH : entry_ >= 0 && !threadExists(static_cast<int>(entry_));
    });
    return made ? got : -1;
}

std::string ReaderThread::entryPath(const char* name) const {
    return "/proc/" + std::to_string(processId_) + "/task/" + std::to_string(thread_) + "/" + name;
}

bool ReaderThread::holdsMemory() const noexcept {
    // The entry is tested after the memory: a thread still there after the test is the one its
    // id named during the test.
    return !memoryGone(thread_) && (entry_ < 0 || threadExists(static_cast<int>(entry_)));
}

Memory ReaderThread::choose() noexcept {
    std::uint32_t found = 0;
    int foundEntry = -1;
    const ThreadSearch search = findThreadWithMemory(processId_, found, foundEntry);
    if (search == ThreadSearch::Failed) {
        return Memory::Unknown;
    }
    if (entry_ >= 0) {
        close(static_cast<int>(entry_));
    }
    entry_ = foundEntry;
    thread_ = found;
    return search == ThreadSearch::Found ? Memory::Held : Memory::Gone;
}

}  // namespace halvorne::platform
