#pragma once

#include "pipeline/previous_frame.h"
#include "pipeline/record_spares.h"

#include <cstdint>
#include <memory>

namespace quarro {

struct SdkSession;

// What a closed session leaves to the next session on the same game process: its last frame,
// whose maps the next frame shares wherever their records are unchanged, and the record storage
// of its released snapshots. A capture refused because the game changed under it leaves a
// network that is still nearly all there, so the next session's first frame then costs what a
// steady one does instead of building everything afresh.
class SessionCarry {
public:
    // Takes over what `session` leaves, in place of what was kept before; the session is about
    // to be destroyed.
    void keepFrom(SdkSession& session);
    // Gives what was kept to a new session on the same process. Otherwise drops it and answers
    // false when that freed something.
    bool handTo(SdkSession& session);
    // Drops what was kept. True when that freed something.
    bool drop();

private:
    std::uint32_t processId = 0;
    PreviousFrame previousFrame;
    std::shared_ptr<RecordSpares> recordSpares;
};

}  // namespace quarro
