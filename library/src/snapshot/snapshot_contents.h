#pragma once

#include <vector>

#include "HalvorneSDK.h"
#include "snapshot/signal_records.h"
#include "snapshot/train_records.h"

namespace halvorne {

// Every record of one successful capture, ready to be registered.
struct SnapshotContents {
    SdkSnapshotInfo info{};
    TrainRecords trains;
    std::vector<SdkPlatform> platforms;
    std::vector<SdkTrack> tracks;
    std::vector<SdkStation> stations;
    SignalRecords signals;
    std::vector<SdkTrackNode> trackNodes;
    bool reservationsCaptured = false;
    std::vector<SdkTrackSpan> reservations;
    bool occupationsCaptured = false;
    std::vector<SdkTrackSpan> occupations;
};

}  // namespace halvorne
