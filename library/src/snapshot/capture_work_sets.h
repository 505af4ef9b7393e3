#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "capture/network/network_capture.h"
#include "capture/trains/train_raw.h"
#include "open_id_table.h"

namespace halvorne {

// Which ids one capture delivered, so that records built from one step can be checked
// against what the other steps saw. Stations and trains are sorted lists searched by halving:
// building one costs one sort instead of a node allocation per id. Tracks, tested once per
// span and per path entry, sit in an open-addressed table, where a test touches one or two
// places instead of the many cache lines a search by halving crosses in a hundred thousand.
class CaptureWorkSets {
public:
    CaptureWorkSets(const NetworkCapture& network, const std::vector<RawTrain>& trains);

    bool hasTrack(std::uint64_t id) const { return trackStations_.contains(id); }
    bool hasStation(std::uint64_t id) const;
    bool hasTrain(std::uint64_t id) const;
    // The station of a delivered track (0: none); nothing for a track that was not delivered.
    std::optional<std::uint64_t> stationOfTrack(std::uint64_t track) const;

private:
    // Every bit of an id picks its place, so ids that differ only in their slot numbers
    // spread over the table. The first entry of an id is kept.
    OpenIdTable<std::uint64_t, openid::MixedHome> trackStations_;
    std::vector<std::uint64_t> stations_;
    std::vector<std::uint64_t> trains_;
};

}  // namespace halvorne
