#include "capture/network/network_track_stations.h"

#include <gtest/gtest.h>

#include <vector>

namespace halvorne {
namespace {

constexpr std::uint64_t track(std::uint64_t slot) {
    return (std::uint64_t{1} << 48) | (slot << 16);
}
constexpr std::uint64_t station(std::uint64_t slot) {
    return (std::uint64_t{2} << 48) | (slot << 16);
}

TEST(TrackStations, FindsEveryDeliveredTrackInWhateverOrderItCame) {
    struct Case {
        const char* name;
        std::vector<TrackEntry> tracks;
    };
    const Case cases[] = {
        {"in id order",
         {TrackEntry{.id = track(1), .stationId = station(4)}, TrackEntry{.id = track(2)},
          TrackEntry{.id = track(5), .stationId = station(3)}}},
        {"out of id order",
         {TrackEntry{.id = track(5), .stationId = station(3)},
          TrackEntry{.id = track(1), .stationId = station(4)}, TrackEntry{.id = track(2)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackStations stations(c.tracks);
        for (const TrackEntry& entry : c.tracks) {
            const std::uint64_t* found = stations.stationOf(entry.id);
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, entry.stationId);
        }
        for (std::uint64_t absent : {track(0), track(3), track(6), station(4), std::uint64_t{0}})
            EXPECT_EQ(stations.stationOf(absent), nullptr);
    }
}

TEST(TrackStations, TheFirstEntryOfAnIdWins) {
    const TrackStations stations({TrackEntry{.id = track(7), .stationId = station(1)},
                                  TrackEntry{.id = track(2)},
                                  TrackEntry{.id = track(7), .stationId = station(9)}});
    ASSERT_NE(stations.stationOf(track(7)), nullptr);
    EXPECT_EQ(*stations.stationOf(track(7)), station(1));
    ASSERT_NE(stations.stationOf(track(2)), nullptr);
    EXPECT_EQ(*stations.stationOf(track(2)), 0u);
}

}  // namespace
}  // namespace halvorne
