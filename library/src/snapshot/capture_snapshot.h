#pragma once

#include <cstdint>

#include "HalvorneSDK.h"
#include "platform/process.h"
#include "registry/captured_snapshot.h"
#include "registry/session_registry.h"
#include "snapshot/capture_core.h"

namespace halvorne {

// Captures the game behind an open session and registers the snapshot, under the registry's
// lock from the first check to the end. `handle` is set only on success.
SdkStatus captureSnapshot(SessionRegistry& registry, std::uint64_t session, std::uint64_t& handle);

// The session's game as a capture reads it: its process's memory behind the address-range rules.
CaptureSource sessionCaptureSource(ProcessSession& session);

// Captures through `source` the game that runs as `process`. ProcessExited whenever the process
// has ended by the capture's end, whether its reads all succeeded or one failed because of it.
SdkStatus captureRunningGame(const platform::Process& process, const CaptureSource& source,
                             CapturedSnapshot& snapshot);

}  // namespace halvorne
