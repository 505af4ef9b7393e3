#pragma once

#include <cstdint>

#include "HalvorneSDK.h"
#include "registry/session_registry.h"

namespace halvorne {

// Captures the game behind an open session and registers the snapshot, under the registry's
// lock from the first check to the end. `handle` is set only on success.
SdkStatus captureSnapshot(SessionRegistry& registry, std::uint64_t session, std::uint64_t& handle);

}  // namespace halvorne
