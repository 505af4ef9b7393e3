#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "capture/network/network_capture.h"
#include "capture/trains/train_raw.h"

namespace halvorne {

// Which ids one capture delivered, so that records built from one step can be checked
// against what the other steps saw. Stations and trains are sorted lists searched by halving:
// building one costs one sort instead of a node allocation per id. Tracks, tested once per
// span and per path entry, sit in an open-addressed table, where a test touches one or two
// places instead of the many cache lines a search by halving crosses in a hundred thousand.
class CaptureWorkSets {
public:
    CaptureWorkSets(const NetworkCapture& network, const std::vector<RawTrain>& trains);

    bool hasTrack(std::uint64_t id) const { return findTrack(id) != nullptr; }
    bool hasStation(std::uint64_t id) const;
    bool hasTrain(std::uint64_t id) const;
    // The station of a delivered track (0: none); nothing for a track that was not delivered.
    std::optional<std::uint64_t> stationOfTrack(std::uint64_t track) const;

private:
    struct TrackPlace {
        std::uint64_t track = 0;
        std::uint64_t station = 0;
        bool used = false;
    };

    std::size_t firstPlace(std::uint64_t id) const;
    const TrackPlace* findTrack(std::uint64_t id) const;

    std::vector<TrackPlace> trackPlaces_;  // the first entry of an id kept
    std::size_t placeMask_ = 0;
    unsigned placeShift_ = 60;
    std::vector<std::uint64_t> stations_;
    std::vector<std::uint64_t> trains_;
};

}  // namespace halvorne
