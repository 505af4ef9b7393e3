#include "pipeline/sdk_session.h"

#include <utility>

namespace quarro {

SdkSession::SdkSession(std::uint32_t processId) : processId(processId) {}

SdkSession::~SdkSession() {
    if (handle != 0)
        QuarroInternal_CloseSession(handle);  // nothing is left to do about a failed close
}

void SdkSession::recordSnapshot(std::shared_ptr<const Snapshot> snapshot) {
    const std::lock_guard lock(stateLock);
    latestSnapshot = std::move(snapshot);
    lastError.reset();
    processExited = 0;
}

void SdkSession::releaseLatestSnapshot() {
    std::shared_ptr<const Snapshot> released;
    {
        const std::lock_guard lock(stateLock);
        released = std::move(latestSnapshot);
    }
    // Freed here, outside the lock: its record tables go to the spares, which have a lock of
    // their own.
}

void SdkSession::recordError(SdkError&& error) {
    const std::lock_guard lock(stateLock);
    if (error.status == SdkStatus_ProcessExited) processExited = 1;
    lastError = std::move(error);
}

}  // namespace quarro
