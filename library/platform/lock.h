#pragma once

#if !defined(_WIN32)
#include <mutex>
#endif

namespace halvorne::platform {

// One exclusive lock, usable with std::lock_guard. On Windows a slim reader/writer lock
// taken in exclusive mode only; it needs no set-up, so a static one is ready at load time.
class ExclusiveLock {
public:
    ExclusiveLock() = default;
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    void lock() noexcept;
    void unlock() noexcept;

private:
#if defined(_WIN32)
    void* srw_ = nullptr;  // an SRWLOCK is one pointer, all zero when free
#else
    std::mutex mutex_;
#endif
};

}  // namespace halvorne::platform
