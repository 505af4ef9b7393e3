#include "thread_relay.h"

#include <utility>

namespace brannock {

ThreadRelay::ThreadRelay(Step step, unsigned seed) : step_(std::move(step)), lifetimes_(seed) {
    const std::lock_guard lock(mutex_);
    current_ = std::thread(&ThreadRelay::run, this, std::thread());
}

ThreadRelay::~ThreadRelay() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
    // No thread comes after the one that found the work done.
    std::thread last = std::move(current_);
    lock.unlock();
    last.join();
}

void ThreadRelay::run(std::thread previous) {
    // It started this thread as its last act: it ends at once.
    if (previous.joinable()) previous.join();
    std::uniform_int_distribution<Clock::rep> life(
        std::chrono::duration_cast<Clock::duration>(kShortestLife).count(),
        std::chrono::duration_cast<Clock::duration>(kLongestLife).count());
    const Clock::time_point handOverAt = Clock::now() + Clock::duration(life(lifetimes_));
    bool more = true;
    while (more && Clock::now() < handOverAt) more = step_(handOverAt);
    const std::lock_guard lock(mutex_);
    if (!more) {
        done_ = true;
        finished_.notify_all();
        return;
    }
    // This thread's own handle passes to the next one, which joins it.
    current_ = std::thread(&ThreadRelay::run, this, std::move(current_));
}

}  // namespace brannock
