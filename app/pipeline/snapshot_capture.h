#pragma once

#include "pipeline/record_spares.h"
#include "pipeline/snapshot.h"

#include <HalvorneSDK.h>

#include <memory>

namespace quarro {

// Captures one snapshot on an open library session and copies every record out of it. The
// library's snapshot is released before this returns or throws. Throws Exception for every
// failed library call; allocation failures pass unchanged. With `spares`, the record tables
// reuse the storage of released snapshots, and hand theirs back when this one is released.
std::shared_ptr<const Snapshot> takeSnapshot(SessionHandle session,
                                             const std::shared_ptr<RecordSpares>& spares = nullptr);

}  // namespace quarro
