#pragma once

#include <vector>

#include "HalvorneSDK.h"
#include "capture/network/network_capture.h"

namespace halvorne {

// Each builder empties `records` and fills it, on the storage it already has when that is enough.
void buildTrackRecords(const std::vector<TrackEntry>& tracks, std::vector<SdkTrack>& records);
void buildStationRecords(const std::vector<StationEntry>& stations,
                         std::vector<SdkStation>& records);

// One node per track with geometry, in ascending id order; a link survives only when it names
// another track that has geometry, so the map never draws a line to nowhere.
void buildTrackNodes(const std::vector<TrackEntry>& tracks, std::vector<SdkTrackNode>& nodes);

}  // namespace halvorne
