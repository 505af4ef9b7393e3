#pragma once

#include <cstdint>
#include <vector>

#include "capture/network/network_track_table.h"

namespace halvorne {

// Track id to the id of its station (0 for none), over the delivered tracks, the first entry of
// an id kept. A list sorted by id and searched by halving: tracks come in slot order, which is
// id order, so building it is one pass, where a tree or a hash set allocates a node per track.
class TrackStations {
public:
    explicit TrackStations(const std::vector<TrackEntry>& tracks);

    // The station of a delivered track (0: none), or null for a track that was not delivered.
    const std::uint64_t* stationOf(std::uint64_t track) const;

private:
    struct Entry {
        std::uint64_t track = 0;
        std::uint64_t station = 0;
    };

    std::vector<Entry> entries_;
};

}  // namespace halvorne
