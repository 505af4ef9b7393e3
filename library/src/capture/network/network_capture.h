#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "HalvorneSDK.h"
#include "reading/game_root.h"
#include "reading/read_callback.h"

namespace halvorne {

struct TrackEntry {
    std::uint64_t id = 0;
    std::uint64_t stationId = 0;
    float speed = 0;
    float limitOverride = 0;
    float limit = 0;
    std::uint64_t linkA = 0;
    std::uint64_t linkB = 0;
    double x = 0;
    double y = 0;
    bool hasGeometry = false;
};

struct StationEntry {
    std::uint64_t id = 0;
    std::string name;
};

// The first five fields are laid out exactly as the public signal record.
struct SignalEntry {
    std::uint64_t id = 0;
    std::uint64_t track = 0;
    double fraction = 0;
    std::int32_t direction = 0;
    std::uint32_t kind = 0;
    std::uint64_t textureSetId = 0;
};
static_assert(offsetof(SignalEntry, kind) == offsetof(SdkSignal, kind) &&
              offsetof(SignalEntry, textureSetId) == sizeof(SdkSignal));

// The rail network of one capture, every list in slot order.
struct NetworkCapture {
    std::vector<SdkPlatform> platforms;
    std::vector<TrackEntry> tracks;
    std::vector<StationEntry> stations;
    std::vector<SignalEntry> signals;
};

// Reads tracks, platforms, stations and signals below the root's network tables. Answers
// true with every list filled, or false with every list empty; never throws.
bool captureNetworkWith(const GameReader& reader, const GameRoot& root, bool enabled,
                        NetworkCapture& network);
// The same through a reader without a batch form.
bool captureNetwork(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                    NetworkCapture& network);

}  // namespace halvorne
