#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "snapshot/capture_work_sets.h"
#include "entity_ids.h"

namespace halvorne {
namespace {

using test::stationId;
using test::trackId;

// Tracks as a slot table gives them, plus the oddities a test double may hand over: one id
// twice with different stations, the same slot in another generation, and id 0. Each answer
// is checked against an ordered map that keeps the first station of each id.
TEST(CaptureWorkSetsTest, TracksAnswerAsTheFirstEntryOfTheirIdAmongThousands) {
    NetworkCapture network;
    std::map<std::uint64_t, std::uint64_t> expected;
    const auto add = [&](std::uint64_t id, std::uint64_t stationId) {
        network.tracks.push_back(TrackEntry{.id = id, .stationId = stationId});
        expected.emplace(id, stationId);
    };
    for (std::uint64_t slot = 0; slot < 5000; ++slot)
        add(trackId(slot), slot % 7 == 0 ? stationId(slot) : 0);
    add(trackId(12), stationId(999));
    add(trackId(12, 3), stationId(12));
    add(0, stationId(1));
    add(trackId(7), 0);

    const CaptureWorkSets sets(network, {});
    for (const auto& [id, stationId] : expected) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(sets.hasTrack(id));
        EXPECT_EQ(sets.stationOfTrack(id), stationId);
    }
    for (const std::uint64_t absent :
         {trackId(5000), trackId(13, 3), trackId(1, 1), stationId(1), std::uint64_t{1}}) {
        SCOPED_TRACE(absent);
        EXPECT_FALSE(sets.hasTrack(absent));
        EXPECT_EQ(sets.stationOfTrack(absent), std::nullopt);
    }
}

TEST(CaptureWorkSetsTest, NoTracksHoldNone) {
    const CaptureWorkSets sets(NetworkCapture{}, {});
    for (const std::uint64_t id : {std::uint64_t{0}, trackId(0), trackId(1)}) {
        EXPECT_FALSE(sets.hasTrack(id));
        EXPECT_EQ(sets.stationOfTrack(id), std::nullopt);
    }
}

}  // namespace
}  // namespace halvorne
