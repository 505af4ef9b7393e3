#pragma once

#include "pipeline/id_table.h"

#include <HalvorneSDK.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quarro {

template <typename Value>
using ByIdMap = std::unordered_map<std::uint64_t, Value>;

// All record data of one capture, copied out of the library. Complete and immutable once
// takeSnapshot has returned it; shared between the conversion and the session holder.
struct Snapshot {
    SdkSnapshotInfo info{};
    IdTable<SdkTrain> trainTable;
    IdTable<SdkTrainService> serviceTable;
    IdTable<SdkTrainDetail> detailTable;
    ByIdMap<std::vector<SdkLineStop>> lineStopsByTrain;
    IdTable<SdkTrack> trackTable;
    ByIdMap<std::vector<SdkPlatform>> platformsByStation;
    IdTable<SdkStation> stationTable;
    IdTable<SdkSignal> signalTable;
    IdTable<SdkTrackNode> nodeTable;
    IdTable<SdkSignalState> signalStateTable;
    IdTable<SdkSignalTexture> signalTextureTable;
    ByIdMap<std::vector<SdkPathTrack>> pathsByTrain;
    std::optional<std::vector<SdkTrackSpan>> reservations;  // absent: not captured
    std::optional<std::vector<SdkTrackSpan>> occupations;   // absent: not captured
};

}  // namespace quarro
