#pragma once

#include "snapshot.h"

#include <HalvorneSDK.h>

#include <memory>

namespace quarro {

// Captures one snapshot on an open library session and copies every record out of it. The
// library's snapshot is released before this returns or throws. Throws Exception for every
// failed library call; allocation failures pass unchanged.
std::shared_ptr<const Snapshot> takeSnapshot(SessionHandle session);

} // namespace quarro
