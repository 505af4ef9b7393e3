#pragma once
// Threads that come and go beside the game's own, as a game's job threads do: a fixed number
// of them at any time, each ending 10 to 30 ms after it started, with a new one in its place.

#include <atomic>
#include <memory>
#include <vector>

#include "thread_relay.h"

namespace brannock {

class ThreadChurn {
public:
    explicit ThreadChurn(int threads);
    // Ends them all, each within its lifetime, and waits for the last.
    ~ThreadChurn();
    ThreadChurn(const ThreadChurn&) = delete;
    ThreadChurn& operator=(const ThreadChurn&) = delete;

private:
    std::atomic<bool> ending_{false};
    std::vector<std::unique_ptr<ThreadRelay>> relays_;
};

}  // namespace brannock
