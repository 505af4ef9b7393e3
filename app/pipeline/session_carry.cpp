#include "pipeline/session_carry.h"

#include "pipeline/sdk_session.h"

#include <utility>

namespace quarro {

void SessionCarry::keepFrom(SdkSession& session) {
    drop();
    processId = session.processId;
    previousFrame = std::exchange(session.previousFrame, PreviousFrame{});
    recordSpares = session.recordSpares;
}

bool SessionCarry::handTo(SdkSession& session) {
    if (session.processId != processId) return !drop();
    session.previousFrame = std::exchange(previousFrame, PreviousFrame{});
    if (recordSpares) session.recordSpares = std::exchange(recordSpares, nullptr);
    processId = 0;
    return true;
}

bool SessionCarry::drop() {
    const bool held = recordSpares != nullptr;
    previousFrame = PreviousFrame{};
    recordSpares.reset();
    processId = 0;
    return held;
}

}  // namespace quarro
