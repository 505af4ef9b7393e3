#pragma once

#include "pipeline/snapshot.h"

#include <HalvorneSDK.h>

#include <cstddef>
#include <mutex>
#include <tuple>
#include <vector>

namespace quarro {

// The record tables of the last released snapshot of a session, kept for its next capture to
// fill again. A capture of the largest networks copies out over 100 MB and indexes some
// 400,000 records: memory fresh from the system costs a page fault for every page on first
// touch, several times the copy itself (tables of that size never come from the allocator's
// free memory), and every index entry is an allocation of its own.
class RecordSpares {
public:
    // One table of `Record` with the storage and the index a released snapshot left, or empty.
    template <typename Record>
    IdTable<Record> take() {
        const std::lock_guard guard(lock);
        return std::move(std::get<IdTable<Record>>(spares));
    }

    // Keeps every record table of a snapshot that is being released.
    void keep(Snapshot& released);

private:
    std::mutex lock;
    std::tuple<IdTable<SdkTrain>, IdTable<SdkTrainService>, IdTable<SdkTrainDetail>,
               IdTable<SdkTrack>, IdTable<SdkStation>, IdTable<SdkSignal>, IdTable<SdkTrackNode>,
               IdTable<SdkSignalState>, IdTable<SdkSignalTexture>>
        spares;
};

}  // namespace quarro
