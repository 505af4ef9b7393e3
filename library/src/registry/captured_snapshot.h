#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "HalvorneSDK.h"

namespace halvorne {

// Everything one capture took from the game, as the records the copy-out hands over. Built
// by a capture, moved into the registry, never changed afterwards. It refers to no session.
struct CapturedSnapshot {
    SdkSnapshotInfo info{};

    // One element per captured train, the three lists in the same order.
    std::vector<SdkTrain> trains;
    std::vector<SdkTrainService> trainServices;
    std::vector<SdkTrainDetail> trainDetails;
    // Per train id; a train present with an empty list differs from an absent one.
    std::map<std::uint64_t, std::vector<SdkLineStop>> lineStops;
    std::map<std::uint64_t, std::vector<SdkPathTrack>> paths;

    std::vector<SdkTrack> tracks;
    std::vector<SdkPlatform> platforms;
    std::vector<SdkStation> stations;
    // signalStates and signalTextures have one element per signal, in the order of signals.
    std::vector<SdkSignal> signals;
    std::vector<SdkSignalState> signalStates;
    std::vector<SdkSignalTexture> signalTextures;
    std::vector<SdkTrackNode> trackNodes;

    // Left empty, with the flag false, when that kind could not be read in this capture.
    std::vector<SdkTrackSpan> reservations;
    std::vector<SdkTrackSpan> occupations;
    bool reservationsCaptured = false;
    bool occupationsCaptured = false;
};

}  // namespace halvorne
