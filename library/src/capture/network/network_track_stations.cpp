/*
 * Maps track ids to station ids. The constructor copies the pairs from the track list, sorts them
 * by track only when they are not already sorted, and drops later duplicates. stationOf then
 * binary-searches the list.
 */
#include "capture/network/network_track_stations.h"

#include <algorithm>

namespace halvorne {

TrackStations::TrackStations(const std::vector<TrackEntry>& tracks) {
    entries_.reserve(tracks.size());
    for (const TrackEntry& track : tracks) entries_.push_back(Entry{track.id, track.stationId});
    const auto byTrack = [](const Entry& a, const Entry& b) { return a.track < b.track; };
    // A stable sort keeps the entries of one id in the order read, so the first one stays.
    if (!std::is_sorted(entries_.begin(), entries_.end(), byTrack))
        std::stable_sort(entries_.begin(), entries_.end(), byTrack);
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return a.track == b.track; }),
                   entries_.end());
}

const std::uint64_t* TrackStations::stationOf(std::uint64_t track) const {
    const auto found = std::lower_bound(
        entries_.begin(), entries_.end(), track,
        [](const Entry& entry, std::uint64_t wanted) { return entry.track < wanted; });
    // The pointer refers into entries_. A found track with station 0 still gives a non-null
    // pointer, and that pointer holds 0.
    return found != entries_.end() && found->track == track ? &found->station : nullptr;
}

}  // namespace halvorne
