/*
 * Drives the track step of the network capture through the shared fake world: each case describes
 * slots, writes them into the fake game's tables, captures, and compares fields. The cases pin
 * down delivery in slot order, the derived limit, the accepted ranges of speeds and map
 * coordinates, and the check of each track's station against the station table. They also check
 * that a failing track empties all four output lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "network_world.h"

namespace halvorne::testing {
namespace {

using TrackTableTest = NetworkWorld;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST_F(TrackTableTest, DeliversEveryTrackInSlotOrderWithItsFields) {
    // Slot 9 is listed first, so the expected order 2, 5, 9 shows that delivery follows the slot,
    // not the position in the vector.
    gamemem::TrackSlot later = plainTrack(9, stationId(0));
    later.linkA = trackId(2);
    later.linkB = trackId(5);
    later.speed = 40;
    later.limitOverride = 25;
    later.map = {-12.5, 7.25};
    tracks = {later, plainTrack(2), plainTrack(5)};
    // stationId(0) is a real station id, not the no-station value 0, so track 9 also comes back as
    // the single platform.
    stations = {{.id = stationId(0), .name = "Brannock"}};
    ASSERT_TRUE(capture());

    ASSERT_EQ(3u, network.tracks.size());
    EXPECT_EQ(trackId(2), network.tracks[0].id);
    EXPECT_EQ(trackId(5), network.tracks[1].id);
    const TrackEntry& entry = network.tracks[2];
    EXPECT_EQ(trackId(9), entry.id);
    EXPECT_EQ(stationId(0), entry.stationId);
    EXPECT_EQ(40.0f, entry.speed);
    EXPECT_EQ(25.0f, entry.limitOverride);
    EXPECT_EQ(25.0f, entry.limit);
    EXPECT_EQ(trackId(2), entry.linkA);
    EXPECT_EQ(trackId(5), entry.linkB);
    EXPECT_EQ(-12.5, entry.x);
    EXPECT_EQ(7.25, entry.y);
    EXPECT_TRUE(entry.hasGeometry);
    ASSERT_EQ(1u, network.platforms.size());
    EXPECT_EQ(trackId(9), network.platforms[0].id);
    EXPECT_EQ(stationId(0), network.platforms[0].stationId);
}

TEST_F(TrackTableTest, LimitIsTheSmallerSpeedUnlessTheOverrideIsUnset) {
    struct Case {
        float limitOverride;
        float limit;
    };
    // Plain tracks run at speed 30. An override counts only from 0.2777776 up, and then the limit
    // is min(30, override): 0.5 gives 0.5 and 50 gives 30. The float just below 0.2777776, as well
    // as 0.2 and negative values, leave the limit at 30. The override is reported unchanged either
    // way.
    const Case cases[] = {
        {0.5f, 0.5f},   {50.0f, 30.0f},           {0.2f, 30.0f},
        {-1.0f, 30.0f}, {0.2777776f, 0.2777776f}, {std::nextafter(0.2777776f, 0.0f), 30.0f},
        {30.0f, 30.0f}, {-5.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limitOverride);
        gamemem::TrackSlot track = plainTrack(0);
        track.limitOverride = c.limitOverride;
        tracks = {track};
        ASSERT_TRUE(capture());
        ASSERT_EQ(1u, network.tracks.size());
        EXPECT_EQ(c.limit, network.tracks[0].limit);
        EXPECT_EQ(c.limitOverride, network.tracks[0].limitOverride);
    }
}

TEST_F(TrackTableTest, SpeedValuesOutOfRangeFailTheStep) {
    struct Case {
        float speed;
        float limitOverride;
        bool accepted;
    };
    // Speed must be finite and within 0 to 10000 inclusive. The override must be finite and at
    // most 10000, but it may be negative, as -5 passes.
    const Case cases[] = {
        {10000.0f, 0, true}, {10000.5f, 0, false},    {-0.1f, 0, false},    {0.0f, 0, true},
        {kNaN, 0, false},    {kInfinity, 0, false},   {30, 10000.0f, true}, {30, 10000.5f, false},
        {30, kNaN, false},   {30, -kInfinity, false}, {30, -5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " / " << c.limitOverride);
        gamemem::TrackSlot track = plainTrack(0);
        track.speed = c.speed;
        track.limitOverride = c.limitOverride;
        // A valid track comes first, so each rejected case also shows that tracks already read are
        // dropped.
        tracks = {plainTrack(1), track};
        EXPECT_EQ(c.accepted, capture());
        if (!c.accepted) {
            expectEmpty();
        }
    }
}

TEST_F(TrackTableTest, GeometryNeedsFiniteCoordinatesBelowABillion) {
    struct Case {
        double x;
        double y;
        bool hasGeometry;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Each coordinate must be finite with magnitude below 1e9: 999999999 passes and ±1e9 fails. A
    // bad point only clears hasGeometry, and the capture still succeeds.
    const Case cases[] = {
        {999999999.0, 0, true}, {1e9, 0, false}, {-1e9, 0, false},     {-999999999.0, 0, true},
        {0, 1e9, false},        {nan, 0, false}, {0, infinity, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        gamemem::TrackSlot track = plainTrack(0);
        track.map = {c.x, c.y};
        tracks = {track};
        ASSERT_TRUE(capture());
        EXPECT_EQ(c.hasGeometry, network.tracks[0].hasGeometry);
    }
}

TEST_F(TrackTableTest, StationIdMustBeAStationThatExists) {
    struct Case {
        const char* name;
        std::uint64_t station;
        bool accepted;
    };
    // Raw 0 means no station. Any other value must be the id of a delivered station slot, so an
    // unfilled station slot or a track-tagged id fails the step.
    const Case cases[] = {
        {"no station", 0, true},
        {"delivered station", stationId(3), true},
        {"station without a slot", stationId(4), false},
        {"id of another kind", trackId(3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tracks = {plainTrack(0, c.station)};
        stations = {{.id = stationId(3), .name = "Kestrel"}};
        EXPECT_EQ(c.accepted, capture());
    }
}

TEST_F(TrackTableTest, AnEmptyTrackTableSucceedsUntilASignalNeedsATrack) {
    stations = {{.id = stationId(0), .name = "Seule"}};
    ASSERT_TRUE(capture());
    EXPECT_TRUE(network.tracks.empty());
    EXPECT_TRUE(network.platforms.empty());
    EXPECT_EQ(1u, network.stations.size());

    // The signal names trackId(0), which the empty track table cannot supply, so the capture fails
    // and all lists are emptied.
    signals = {plainSignal(0, trackId(0))};
    EXPECT_FALSE(capture());
    expectEmpty();
}

TEST_F(TrackTableTest, ASlotWithTheWrongNumberFailsTheStep) {
    tracks = {plainTrack(0), plainTrack(1)};
    writeTables();
    // run() replaces capture() so the tables are not rewritten over the bad value. Slot 1 now
    // holds an id numbered 7, which the step rejects.
    space.writeValue<std::uint64_t>(trackSlotAddress(1), trackId(7));
    EXPECT_FALSE(run());
    expectEmpty();
}

}  // namespace
}  // namespace halvorne::testing
