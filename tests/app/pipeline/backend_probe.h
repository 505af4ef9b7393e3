#pragma once

// What the tests and the benchmarks reach inside the controller, which nothing else may: the
// reader thread with the state it shares with the controller, through which they watch the view
// request or hand frames over as the reader does, and the staleness timers.

#include "pipeline/backend.h"

#include <QTimer>

namespace quarro {

class BackendProbe {
public:
    explicit BackendProbe(Backend& backend) : backend(backend) {}

    ReaderThread& reader() const { return backend.reader; }
    // The timer that marks a live map stale.
    const QTimer& staleness() const { return backend.staleTimer; }
    // The timer that starts making the stale form of the published map's signals, shortly before
    // the map would go stale.
    const QTimer& stalenessAhead() const { return backend.preparationTimer; }

private:
    Backend& backend;
};

}  // namespace quarro
