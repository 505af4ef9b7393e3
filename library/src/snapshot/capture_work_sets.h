#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "capture/network/network_capture.h"
#include "capture/trains/train_raw.h"

namespace halvorne {

// Which ids one capture delivered, so that records built from one step can be checked
// against what the other steps saw. Each set is a sorted list searched by halving: building it
// costs one sort instead of a node allocation per id, and a test stays logarithmic.
class CaptureWorkSets {
public:
    CaptureWorkSets(const NetworkCapture& network, const std::vector<RawTrain>& trains);

    bool hasTrack(std::uint64_t id) const { return findTrack(id) != trackStations_.end(); }
    bool hasStation(std::uint64_t id) const;
    bool hasTrain(std::uint64_t id) const;
    // The station of a delivered track (0: none); nothing for a track that was not delivered.
    std::optional<std::uint64_t> stationOfTrack(std::uint64_t track) const;

private:
    using TrackStation = std::pair<std::uint64_t, std::uint64_t>;

    std::vector<TrackStation>::const_iterator findTrack(std::uint64_t id) const;

    std::vector<TrackStation> trackStations_;  // by track id; the first entry of an id kept
    std::vector<std::uint64_t> stations_;
    std::vector<std::uint64_t> trains_;
};

}  // namespace halvorne
