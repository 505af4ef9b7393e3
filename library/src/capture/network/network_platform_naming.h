#pragma once

#include <vector>

#include "HalvorneSDK.h"
#include "capture/network/network_track_stations.h"
#include "capture/network/network_track_table.h"

namespace halvorne {

// Turns the platform work entries into finished records: a numbered platform gets its number
// and, where it borders open track on one side, a compass letter; any platform whose name
// cannot be trusted gets flags 0 and an empty name.
std::vector<SdkPlatform> namePlatforms(const std::vector<PlatformEntry>& entries,
                                       const TrackStations& trackStations);

}  // namespace halvorne
