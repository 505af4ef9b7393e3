#include "snapshot/capture_work_sets.h"

#include <algorithm>

namespace halvorne {
namespace {

void sortUnique(std::vector<std::uint64_t>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

bool containsSorted(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
    return std::binary_search(ids.begin(), ids.end(), id);
}

}  // namespace

CaptureWorkSets::CaptureWorkSets(const NetworkCapture& network,
                                 const std::vector<RawTrain>& rawTrains) {
    trackStations_.reserve(network.tracks.size());
    for (const TrackEntry& track : network.tracks)
        trackStations_.try_emplace(track.id, track.stationId);

    stations_.reserve(network.stations.size());
    for (const StationEntry& station : network.stations) stations_.push_back(station.id);
    sortUnique(stations_);
    trains_.reserve(rawTrains.size());
    for (const RawTrain& train : rawTrains) trains_.push_back(train.id);
    sortUnique(trains_);
}

bool CaptureWorkSets::hasStation(std::uint64_t id) const { return containsSorted(stations_, id); }

bool CaptureWorkSets::hasTrain(std::uint64_t id) const { return containsSorted(trains_, id); }

std::optional<std::uint64_t> CaptureWorkSets::stationOfTrack(std::uint64_t track) const {
    const std::uint64_t* station = trackStations_.find(track);
    if (station == nullptr) return std::nullopt;
    return *station;
}

}  // namespace halvorne
