#pragma once

#include "pipeline/reader_clock.h"
#include "pipeline/view_request.h"

#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace quarro {

struct ReaderLoopState;

// The one worker thread: about four times a second it turns the connection request and the
// view request into one data map and hands it over with the request it was made for.
class ReaderThread : public QThread {
    Q_OBJECT

public:
    explicit ReaderThread(QObject* parent = nullptr, ReaderClock& clock = steadyReaderClock());

    // Connection generation in the high half, process id in the low half; 0 is disconnected,
    // process id 0 asks for detection of the game.
    std::atomic<std::uint64_t> request{0};
    std::mutex viewLock;
    ViewRequest view;  // guarded by viewLock
    // Set just before a frame is handed over, cleared by its receiver: at most one is pending.
    std::atomic<bool> frameInFlight{false};

Q_SIGNALS:
    void received(uint64_t request, QVariantMap data);

protected:
    void run() override;

private:
    // Opens a session when there is none, then captures and hands over one frame; every
    // failure closes the session and hands over a status map instead.
    void runCycle(std::uint64_t token, ReaderLoopState& state);

    ReaderClock& clock;
};

}  // namespace quarro
