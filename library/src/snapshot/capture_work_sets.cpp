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
    // At most half the places used, so that a probe ends soon on an empty place.
    std::size_t places = 16;
    placeShift_ = 60;
    while (places < 2 * network.tracks.size()) {
        places *= 2;
        --placeShift_;
    }
    trackPlaces_.resize(places);
    placeMask_ = places - 1;
    for (const TrackEntry& track : network.tracks) {
        std::size_t place = firstPlace(track.id);
        while (trackPlaces_[place].used && trackPlaces_[place].track != track.id)
            place = (place + 1) & placeMask_;
        if (!trackPlaces_[place].used)
            trackPlaces_[place] = TrackPlace{track.id, track.stationId, true};
    }

    stations_.reserve(network.stations.size());
    for (const StationEntry& station : network.stations) stations_.push_back(station.id);
    sortUnique(stations_);
    trains_.reserve(rawTrains.size());
    for (const RawTrain& train : rawTrains) trains_.push_back(train.id);
    sortUnique(trains_);
}

std::size_t CaptureWorkSets::firstPlace(std::uint64_t id) const {
    // Fibonacci hashing: the top bits of the product depend on every bit of the id, so ids
    // that differ only in their slot numbers spread over the table.
    return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> placeShift_);
}

const CaptureWorkSets::TrackPlace* CaptureWorkSets::findTrack(std::uint64_t id) const {
    for (std::size_t place = firstPlace(id); trackPlaces_[place].used;
         place = (place + 1) & placeMask_) {
        if (trackPlaces_[place].track == id) return &trackPlaces_[place];
    }
    return nullptr;
}

bool CaptureWorkSets::hasStation(std::uint64_t id) const { return containsSorted(stations_, id); }

bool CaptureWorkSets::hasTrain(std::uint64_t id) const { return containsSorted(trains_, id); }

std::optional<std::uint64_t> CaptureWorkSets::stationOfTrack(std::uint64_t track) const {
    const TrackPlace* found = findTrack(track);
    if (found == nullptr) return std::nullopt;
    return found->station;
}

}  // namespace halvorne
