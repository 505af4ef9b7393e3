#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

#include "capture/network/network_capture.h"
#include "capture/trains/train_raw.h"

namespace halvorne {

// Which ids one capture delivered, so that records built from one step can be checked
// against what the other steps saw.
class CaptureWorkSets {
public:
    CaptureWorkSets(const NetworkCapture& network, const std::vector<RawTrain>& trains);

    bool hasTrack(std::uint64_t id) const { return tracks.count(id) != 0; }
    bool hasStation(std::uint64_t id) const { return stations.count(id) != 0; }
    bool hasTrain(std::uint64_t id) const { return trains.count(id) != 0; }
    // The station of a delivered track (0: none); nothing for a track that was not delivered.
    std::optional<std::uint64_t> stationOfTrack(std::uint64_t track) const;

private:
    std::unordered_set<std::uint64_t> tracks;
    std::map<std::uint64_t, std::uint64_t> trackStation;
    std::unordered_set<std::uint64_t> stations;
    std::unordered_set<std::uint64_t> trains;
};

}  // namespace halvorne
