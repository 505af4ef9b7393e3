#include "pipeline/reader_clock.h"

#include <QThread>

#include <chrono>

namespace quarro {

namespace {

class SteadyReaderClock final : public ReaderClock {
public:
    std::int64_t nowMs() override {
        const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    }

    void sleepMs(std::int64_t ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }
};

}  // namespace

ReaderClock& steadyReaderClock() {
    static SteadyReaderClock clock;
    return clock;
}

}  // namespace quarro
