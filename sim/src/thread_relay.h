#pragma once
// Work done by one thread after another, as a game's short-lived job threads do it: each thread
// runs the work's steps for a lifetime of 10 to 30 ms, then starts the next thread and ends; the
// next one takes over once the one before has ended, so that one thread at a time runs the work.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace brannock {

class ThreadRelay {
public:
    using Clock = std::chrono::steady_clock;
    // One step of the work, which should return by handOverAt; false once the work is done.
    using Step = std::function<bool(Clock::time_point handOverAt)>;

    static constexpr auto kShortestLife = std::chrono::milliseconds(10);
    static constexpr auto kLongestLife = std::chrono::milliseconds(30);

    // Starts the first thread at once; seed varies the lifetimes from one relay to another.
    ThreadRelay(Step step, unsigned seed);
    // Waits until the work is done and its last thread has ended.
    ~ThreadRelay();
    ThreadRelay(const ThreadRelay&) = delete;
    ThreadRelay& operator=(const ThreadRelay&) = delete;

private:
    void run(std::thread previous);

    Step step_;
    std::minstd_rand lifetimes_;  // drawn by the running thread only
    std::mutex mutex_;
    std::condition_variable finished_;
    std::thread current_;
    bool done_ = false;
};

}  // namespace brannock
