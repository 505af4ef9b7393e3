#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "HalvorneSDK.h"
#include "capture/network/network_track_table.h"

namespace halvorne {

// Track id to the id of its station (0 for none), over the delivered tracks.
using TrackStations = std::map<std::uint64_t, std::uint64_t>;

// Turns the platform work entries into finished records: a numbered platform gets its number
// and, where it borders open track on one side, a compass letter; any platform whose name
// cannot be trusted gets flags 0 and an empty name.
std::vector<SdkPlatform> namePlatforms(const std::vector<PlatformEntry>& entries,
                                       const TrackStations& trackStations);

}  // namespace halvorne
