#pragma once

#include "pipeline/previous_frame.h"
#include "pipeline/record_spares.h"
#include "pipeline/sdk_error.h"
#include "pipeline/snapshot.h"

#include <HalvorneSDK.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace quarro {

// Holder of one open library session, owned by the reader loop. Destroying it is the only
// way the session is closed. Locks are always taken captureLock first, then stateLock.
struct SdkSession {
    explicit SdkSession(std::uint32_t processId);
    ~SdkSession();
    SdkSession(const SdkSession&) = delete;
    SdkSession& operator=(const SdkSession&) = delete;

    // Under stateLock: the new snapshot becomes the latest, and the error state is cleared.
    void recordSnapshot(std::shared_ptr<const Snapshot> snapshot);
    // Under stateLock: the error replaces the last one; status 11 marks the process ended.
    void recordError(SdkError&& error);
    // Under stateLock: lets go of the latest snapshot before the next capture, whose record
    // tables then fill that snapshot's storage (through recordSpares) instead of new memory.
    // Nothing reads the latest snapshot back, and a failed capture ends the session anyway.
    void releaseLatestSnapshot();

    SessionHandle handle = 0;  // filled by QuarroInternal_OpenProcess
    const std::uint32_t processId;
    std::mutex stateLock;
    std::mutex captureLock;  // held for one capture and the recording of its outcome
    std::shared_ptr<const Snapshot> latestSnapshot;
    std::optional<SdkError> lastError;
    std::int32_t processExited = 0;
    // The conversion's record of the last frame it made on this session; reader thread only.
    PreviousFrame previousFrame;
    // Storage that the session's released snapshots leave for its next captures.
    std::shared_ptr<RecordSpares> recordSpares = std::make_shared<RecordSpares>();
};

}  // namespace quarro
