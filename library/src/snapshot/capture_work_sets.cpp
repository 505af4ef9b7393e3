#include "snapshot/capture_work_sets.h"

namespace halvorne {

CaptureWorkSets::CaptureWorkSets(const NetworkCapture& network,
                                 const std::vector<RawTrain>& rawTrains) {
    tracks.reserve(network.tracks.size());
    for (const TrackEntry& track : network.tracks) {
        tracks.insert(track.id);
        trackStation.emplace(track.id, track.stationId);  // the first entry of an id wins
    }
    stations.reserve(network.stations.size());
    for (const StationEntry& station : network.stations) stations.insert(station.id);
    trains.reserve(rawTrains.size());
    for (const RawTrain& train : rawTrains) trains.insert(train.id);
}

std::optional<std::uint64_t> CaptureWorkSets::stationOfTrack(std::uint64_t track) const {
    const auto found = trackStation.find(track);
    if (found == trackStation.end()) return std::nullopt;
    return found->second;
}

}  // namespace halvorne
