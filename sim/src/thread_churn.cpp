#include "thread_churn.h"

#include <thread>

namespace brannock {

ThreadChurn::ThreadChurn(int threads) {
    for (int i = 0; i < threads; ++i) {
        // Each thread only waits out its lifetime.
        relays_.push_back(std::make_unique<ThreadRelay>(
            [this](ThreadRelay::Clock::time_point handOverAt) {
                std::this_thread::sleep_until(handOverAt);
                return !ending_.load();
            },
            static_cast<unsigned>(i + 1)));
    }
}

ThreadChurn::~ThreadChurn() {
    ending_.store(true);
    relays_.clear();
}

}  // namespace brannock
