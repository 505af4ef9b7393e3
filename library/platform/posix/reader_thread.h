#pragma once
// The thread of another process that its memory is read through. The first thread of a process
// may end while others run on (as a Windows program's under Wine does when it calls ExitThread),
// and the process id then reaches no memory, while any other thread's id still does.

#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>
#include <string>

namespace halvorne::platform {

enum class Memory {
    Held,
    Gone,
    Unknown,  // the thread has none left and the others could not all be looked at
};

// Works on the thread as its owner keeps it: its id (the process id for the first thread; 0
// once no thread has memory left) and, for any other thread, an entry that stays bound to it.
// The first thread is read by the process id, which names the owner's process as long as its
// pidfd does not report the end. Any other thread may end, and its id pass to a thread of
// another process, at any time: what is read through it counts only when that very thread is
// still there after the read. The process's threads are looked for only when the thread reads
// no memory any more.
class ReaderThread {
public:
    ReaderThread(std::uint32_t processId, std::uint32_t& thread, std::intptr_t& entry)
        : processId_(processId), thread_(thread), entry_(entry) {}

    // Whether the process still has memory, through the thread or, once it has none left,
    // through another one. Gone lasts: a process none of whose threads has memory has ended.
    Memory settle() noexcept;

    // One process_vm_readv through the thread and, each time the thread it went through turns
    // out to have ended, again through another one with memory; -1 when no thread read.
    ssize_t read(const iovec* local, std::size_t localCount, const iovec* remote,
                 std::size_t remoteCount) noexcept;

    // Looks something up in the thread's /proc entries (see entryPath) with lookup, which answers
    // whether it found it. When it did not because the thread ended meanwhile, the lookup is made
    // again through another thread with memory, as a read is. False once the process has no
    // memory left, or when the lookup failed through a thread that is still there.
    template <class Lookup>
    bool lookUp(Lookup lookup) {
        if (settle() == Memory::Gone) {
            return false;
        }
        bool found = false;
        throughLiveThread([&] {
            found = lookup();
            return !found && !holdsMemory();
        });
        return found;
    }

    // A /proc entry of the thread. It is looked up by ids, but under the process id only the
    // threads of the process that the id names are found: it describes the owner's process
    // when the pidfd does not report the end afterwards. The process's own entries
    // (/proc/<pid>/exe) are its first thread's, gone once that one has ended.
    std::string entryPath(const char* name) const;

private:
    // A thread chosen afresh is the first listed with memory, which in a process whose threads
    // come and go is among the next to end: on a game whose threads live 10 to 30 ms, one
    // lookup in a few hundred found its thread ended, and none found the next one ended too.
    static constexpr int kAttempts = 3;

    // Makes attempt, which answers whether it found its thread ended, through the thread and,
    // each time it found it ended, through another one with memory, kAttempts times at most;
    // false when it did not make one through a thread that stayed.
    template <class Attempt>
    bool throughLiveThread(Attempt attempt) {
        for (int made = 0; made < kAttempts && thread_ != 0; ++made) {
            if (!attempt()) {
                return true;
            }
            if (choose() != Memory::Held) {
                break;
            }
        }
        return false;
    }

    bool holdsMemory() const noexcept;
    Memory choose() noexcept;

    std::uint32_t processId_;
    std::uint32_t& thread_;
    std::intptr_t& entry_;
};

}  // namespace halvorne::platform
