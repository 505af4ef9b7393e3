/*
 * Checks the lookup from track id to station built out of delivered track entries. Every delivered
 * id must be found whatever order the entries came in, ids never delivered must miss, and when an
 * id repeats, its earliest entry decides the station.
 */
#include "capture/network/network_track_stations.h"

#include <gtest/gtest.h>

#include <vector>

#include "entity_ids.h"

namespace halvorne {
namespace {

using test::stationId;
using test::trackId;

TEST(TrackStations, FindsEveryDeliveredTrackInWhateverOrderItCame) {
    struct Case {
        const char* name;
        std::vector<TrackEntry> tracks;
    };
    const Case cases[] = {
        {"in id order",
         {TrackEntry{.id = trackId(1), .stationId = stationId(4)}, TrackEntry{.id = trackId(2)},
          TrackEntry{.id = trackId(5), .stationId = stationId(3)}}},
        {"out of id order",
         {TrackEntry{.id = trackId(5), .stationId = stationId(3)},
          TrackEntry{.id = trackId(1), .stationId = stationId(4)}, TrackEntry{.id = trackId(2)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackStations stations(c.tracks);
        for (const TrackEntry& entry : c.tracks) {
            // stationOf answers a pointer to the stored station or null on a miss. A track
            // delivered without a station still hits and reads 0.
            const std::uint64_t* found = stations.stationOf(entry.id);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, entry.stationId);
        }
        // The misses are the gaps and edges around slots 1, 2 and 5, a station id equal to track
        // 1's station (the lookup is keyed by track only), and the raw value 0.
        for (std::uint64_t absent :
             {trackId(0), trackId(3), trackId(6), stationId(4), std::uint64_t{0}})
            EXPECT_EQ(stations.stationOf(absent), nullptr);
    }
}

TEST(TrackStations, TheFirstEntryOfAnIdWins) {
    const TrackStations stations({TrackEntry{.id = trackId(7), .stationId = stationId(1)},
                                  TrackEntry{.id = trackId(2)},
                                  TrackEntry{.id = trackId(7), .stationId = stationId(9)}});
    ASSERT_NE(stations.stationOf(trackId(7)), nullptr);
    EXPECT_EQ(*stations.stationOf(trackId(7)), stationId(1));
    ASSERT_NE(stations.stationOf(trackId(2)), nullptr);
    EXPECT_EQ(*stations.stationOf(trackId(2)), 0u);
}

}  // namespace
}  // namespace halvorne
