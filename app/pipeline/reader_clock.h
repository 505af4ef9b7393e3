#pragma once

#include <cstdint>

namespace quarro {

// How the reader measures its cycles and rests between them: a monotonic time in milliseconds
// and a plain sleep. The steady clock is the real one; a test puts its own in its place to
// watch the reader's pacing without waiting for it.
class ReaderClock {
public:
    virtual ~ReaderClock() = default;
    virtual std::int64_t nowMs() = 0;
    virtual void sleepMs(std::int64_t ms) = 0;
};

ReaderClock& steadyReaderClock();

}  // namespace quarro
