#pragma once

#include <cstdint>
#include <vector>

#include "HalvorneSDK.h"
#include "capture/network/network_capture.h"
#include "reading/read_callback.h"

namespace halvorne {

// A platform between the track table and the naming pass: the public record so far, plus
// what naming a numbered platform needs.
struct PlatformEntry {
    SdkPlatform platform{};
    bool numbered = false;
    bool directionKnown = false;
    std::uint32_t platformIndex = 0;
    double dx = 0;
    double dy = 0;
    std::uint64_t linkA = 0;
    std::uint64_t linkB = 0;
};

// Appends one track entry per occupied track slot and one platform entry per track with a
// station. On false the caller discards whatever was appended.
// With a batch read, the platforms' further reads are made in batches of platforms.
bool readTrackTable(const GameReader& reader, std::uint64_t headerAddress,
                    std::vector<PlatformEntry>& platforms, std::vector<TrackEntry>& tracks);

}  // namespace halvorne
