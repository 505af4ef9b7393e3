#pragma once

#include <cstdint>

#include "HalvorneSDK.h"
#include "registry/session_registry.h"

namespace halvorne {

// Opens, identifies and registers a session on a game process (0: the library's own process)
// under the registry lock. handle is written only on success. Allocation failures propagate
// as exceptions, with nothing left behind.
SdkStatus openSession(SessionRegistry& registry, std::uint32_t processId, std::uint64_t& handle);

}  // namespace halvorne
