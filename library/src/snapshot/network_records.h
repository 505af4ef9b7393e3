#pragma once

#include <vector>

#include "HalvorneSDK.h"
#include "capture/network/network_capture.h"

namespace halvorne {

std::vector<SdkTrack> buildTrackRecords(const std::vector<TrackEntry>& tracks);
std::vector<SdkStation> buildStationRecords(const std::vector<StationEntry>& stations);

// One node per track with geometry, in ascending id order; a link survives only when it names
// another track that has geometry, so the map never draws a line to nowhere.
std::vector<SdkTrackNode> buildTrackNodes(const std::vector<TrackEntry>& tracks);

}  // namespace halvorne
