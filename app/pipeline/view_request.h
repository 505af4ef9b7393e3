#pragma once

#include "pipeline/view_scope.h"

#include <cstdint>

namespace quarro {

// What the user asked the next frame to show. Written by the controller and copied by the
// reader thread, both under the reader's view lock.
struct ViewRequest {
    ViewScope scope = ViewScope::TracksWithTrains;
    std::int32_t page = 0;        // page of the track list, from 0
    std::uint64_t stationId = 0;  // 0: every station
    std::uint64_t trackId = 0;    // the track of the scope OneTrack; 0: none
    std::uint64_t viewRevision = 0;
    std::uint64_t selectedTrainId = 0;  // 0: no train chosen
};

}  // namespace quarro
