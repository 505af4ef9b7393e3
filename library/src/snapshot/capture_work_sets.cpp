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
    for (const TrackEntry& track : network.tracks) trackStations_.emplace_back(track.id, track.stationId);
    // A stable sort keeps entries of one id in their order, so the first entry of an id wins.
    const auto byTrack = [](const TrackStation& a, const TrackStation& b) { return a.first < b.first; };
    std::stable_sort(trackStations_.begin(), trackStations_.end(), byTrack);
    const auto sameTrack = [](const TrackStation& a, const TrackStation& b) { return a.first == b.first; };
    trackStations_.erase(std::unique(trackStations_.begin(), trackStations_.end(), sameTrack),
                         trackStations_.end());

    stations_.reserve(network.stations.size());
    for (const StationEntry& station : network.stations) stations_.push_back(station.id);
    sortUnique(stations_);
    trains_.reserve(rawTrains.size());
    for (const RawTrain& train : rawTrains) trains_.push_back(train.id);
    sortUnique(trains_);
}

std::vector<CaptureWorkSets::TrackStation>::const_iterator CaptureWorkSets::findTrack(
    std::uint64_t id) const {
    const auto found = std::lower_bound(
        trackStations_.begin(), trackStations_.end(), id,
        [](const TrackStation& entry, std::uint64_t wanted) { return entry.first < wanted; });
    return found != trackStations_.end() && found->first == id ? found : trackStations_.end();
}

bool CaptureWorkSets::hasStation(std::uint64_t id) const { return containsSorted(stations_, id); }

bool CaptureWorkSets::hasTrain(std::uint64_t id) const { return containsSorted(trains_, id); }

std::optional<std::uint64_t> CaptureWorkSets::stationOfTrack(std::uint64_t track) const {
    const auto found = findTrack(track);
    if (found == trackStations_.end()) return std::nullopt;
    return found->second;
}

}  // namespace halvorne
