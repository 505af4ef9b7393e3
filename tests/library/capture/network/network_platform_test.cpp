/*
 * Checks how the capture names each platform track and when it leaves one unnamed. Every test
 * builds station 0 with a track outside it, a track inside it and the platform track under test,
 * then reads the second platform record, because the inside track is a platform too. A numbered
 * platform is named by its index plus one, followed by N, S, E or W only when exactly one link
 * leaves the station, with the letter taken from the polyline's direction. Torn or misshapen
 * memory leaves that platform unnamed with flags 0, while the step itself still succeeds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "gamemem/layout/network.h"
#include "network_world.h"

namespace halvorne::testing {
namespace {

namespace track_layout = gamemem::layout::track_slot;

// Track 1 lies outside any station, track 2 inside station 0; the platform under test is
// track 3 of station 0.
constexpr std::uint32_t kOutside = 1;
constexpr std::uint32_t kInside = 2;
constexpr std::uint32_t kPlatform = 3;
// No track is written at slot 40, so a link to it names a track that is not in the table.
constexpr std::uint32_t kMissing = 40;

class PlatformTest : public NetworkWorld {
protected:
    gamemem::TrackSlot& setUpStation(gamemem::TrackSlot platform) {
        stations = {{.id = stationId(0), .name = "Orvel"}};
        tracks = {plainTrack(kOutside), plainTrack(kInside, stationId(0)), platform};
        return tracks.back();
    }

    const SdkPlatform& platformRecord() const {
        // Track 2 is a platform too; the one under test comes after it.
        return network.platforms.at(1);
    }
};

// Slot 0 stands for no link and maps to id 0 instead of to a track id.
std::uint64_t link(std::uint32_t slot) { return slot == 0 ? 0 : trackId(slot); }

// Builds the platform track at slot 3 of station 0 in numbered mode, with both links given as
// slots.
gamemem::TrackSlot numbered(std::uint32_t index, std::uint32_t linkA, std::uint32_t linkB,
                            std::vector<gamemem::MapPoint> polyline) {
    gamemem::TrackSlot track = plainTrack(kPlatform, stationId(0));
    track.namingMode = gamemem::kPlatformNumbered;
    track.platformIndex = index;
    track.linkA = link(linkA);
    track.linkB = link(linkB);
    track.polyline = std::move(polyline);
    return track;
}

gamemem::TrackSlot ownName(std::string name) {
    gamemem::TrackSlot track = plainTrack(kPlatform, stationId(0));
    track.namingMode = gamemem::kPlatformOwnName;
    track.platformName = std::move(name);
    return track;
}

struct NamingCase {
    const char* name;
    gamemem::TrackSlot track;
    std::string expected;  // empty: flags 0
};

TEST_F(PlatformTest, NamesFollowTheNamingModeAndTheOpenSide) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The points run south, with y falling from 10 to 0, so dy is negative.
    const std::vector<gamemem::MapPoint> southward = {{0, 10}, {0, 5}, {0, 0}};
    // For example, index 4 gives "5", and moving from (5,0) to (0,1) is mostly west, giving E with
    // the outside link on A and W on B; a diagonal with equal |dx| and |dy| takes N or S; one
    // point or no polyline gives S with the outside link on A. Indexes up to 999999 and own names
    // up to 256 bytes are kept; past that, with an inner NUL, an unresolved link, or an unknown
    // direction where a letter is needed, the name is empty.
    const NamingCase cases[] = {
        {"index 0 without links", numbered(0, 0, 0, {}), "1"},
        {"index 999999", numbered(999999, 0, 0, {}), "1000000"},
        {"index 1000000", numbered(1000000, 0, 0, {}), ""},
        {"outside on A, dy negative", numbered(1, kOutside, kInside, southward), "2N"},
        {"outside on B, dy negative", numbered(1, kInside, kOutside, southward), "2S"},
        {"diagonal takes north or south", numbered(1, kOutside, kInside, {{0, 3}, {3, 0}}), "2N"},
        {"mostly west, outside on A", numbered(4, kOutside, kInside, {{5, 0}, {0, 1}}), "5E"},
        {"mostly west, outside on B", numbered(4, kInside, kOutside, {{5, 0}, {0, 1}}), "5W"},
        {"single point, outside on A", numbered(1, kOutside, kInside, {{7, 7}}), "2S"},
        {"single point, outside on B", numbered(1, kInside, kOutside, {{7, 7}}), "2N"},
        {"no polyline, outside on A", numbered(1, kOutside, kInside, {}), "2S"},
        {"both links inside", numbered(1, kInside, kInside, southward), "2"},
        {"both links outside", numbered(1, kOutside, kOutside, southward), "2"},
        {"one link zero", numbered(1, 0, kOutside, southward), "2"},
        {"link to a track not in the table", numbered(1, kMissing, kInside, southward), ""},
        {"link B to a track not in the table", numbered(1, kInside, kMissing, southward), ""},
        {"direction unknown where a letter is needed",
         numbered(1, kOutside, kInside, {{nan, 0}, {0, 0}}), ""},
        {"direction unknown without a letter", numbered(1, kInside, kInside, {{nan, 0}, {0, 0}}),
         "2"},
        {"own name", ownName("Quai 3 bis"), "Quai 3 bis"},
        {"own name on the heap", ownName("Voie de service nord"), "Voie de service nord"},
        {"own name of 256 bytes", ownName(std::string(256, 'q')), std::string(256, 'q')},
        {"own name of 257 bytes", ownName(std::string(257, 'q')), ""},
        {"own name with an inner NUL", ownName(std::string("Quai\0A", 6)), ""},
        {"any other naming mode", plainTrack(kPlatform, stationId(0)), ""},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // setUpStation replaces all tracks and stations, so each case starts from the same world.
        setUpStation(c.track);
        ASSERT_TRUE(capture());
        ASSERT_EQ(2u, network.platforms.size());
        const SdkPlatform& platform = platformRecord();
        EXPECT_EQ(trackId(kPlatform), platform.id);
        EXPECT_EQ(stationId(0), platform.stationId);
        // flags is 1 exactly when a name was produced, so an expected empty name also means flags
        // 0.
        EXPECT_EQ(c.expected.empty() ? 0u : 1u, platform.flags);
        EXPECT_EQ(0u, platform.reserved);
        EXPECT_EQ(c.expected, std::string(platform.name));
    }
}

TEST_F(PlatformTest, AMisshapenPolylineLeavesTheDirectionUnknown) {
    struct Case {
        const char* name;
        std::uint64_t beginOffset;
        std::uint64_t endOffset;
    };
    // Bounds relative to the start of a real two-point polyline.
    const Case cases[] = {
        {"end before begin", 32, 16},
        {"length not whole points", 0, 40},
        {"begin misaligned", 4, 36},
        {"longer than a million bytes", 0, 1048576 + 16},
    };
    // Points take 16 bytes, so the real polyline spans 32 bytes: an end at 40 is not whole points,
    // and a begin at 4 is misaligned.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpStation(numbered(1, kOutside, kInside, {{0, 10}, {0, 0}}));
        writeTables();
        const std::uint64_t slot = trackSlotAddress(kPlatform);
        std::uint64_t begin = 0;
        ASSERT_TRUE(space.read(slot + track_layout::polylineBegin, &begin, 8));
        // The begin and end words are rewritten in memory after writeTables, so only the polyline
        // bounds are wrong and the track table itself stays as written.
        space.writeValue<std::uint64_t>(slot + track_layout::polylineBegin, begin + c.beginOffset);
        space.writeValue<std::uint64_t>(slot + track_layout::polylineEnd, begin + c.endOffset);
        // The step still succeeds; only this platform's name is lost, because its outside link on
        // A needs a letter.
        ASSERT_TRUE(run());
        EXPECT_EQ(0u, platformRecord().flags);
        EXPECT_EQ(std::string(), platformRecord().name);
    }
}

TEST_F(PlatformTest, AnEndPointReadingDifferentlyTwiceOnlyMattersWhereALetterIsNeeded) {
    struct Case {
        const char* name;
        std::uint32_t linkA;
        std::string expected;
    };
    const Case cases[] = {{"letter needed", kOutside, ""}, {"both links inside", kInside, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpStation(numbered(1, c.linkA, kInside, {{0, 10}, {0, 5}, {0, 0}}));
        writeTables();
        std::uint64_t begin = 0;
        ASSERT_TRUE(
            space.read(trackSlotAddress(kPlatform) + track_layout::polylineBegin, &begin, 8));
        // The third point starts 32 bytes in; its y double sits 8 bytes further and becomes 0.5
        // after the first read of that point.
        const std::uint64_t lastPoint = begin + 32;
        space.changeValueAfterRead<double>(readNumberAt(lastPoint), lastPoint + 8, 0.5);
        ASSERT_TRUE(run());
        // With both links inside, no letter is needed, so the unknown direction does not matter
        // and the name stays "2".
        EXPECT_EQ(c.expected, std::string(platformRecord().name));
        EXPECT_EQ(c.expected.empty() ? 0u : 1u, platformRecord().flags);
    }
}

TEST_F(PlatformTest, ANameChangingBetweenItsTwoReadsIsDroppedForThatPlatformOnly) {
    setUpStation(ownName("Voie de service nord"));
    // Track 2 gets its own name too, to show that the torn read of track 3's name does not spill
    // onto the other platform.
    tracks[1].namingMode = gamemem::kPlatformOwnName;
    tracks[1].platformName = "Voie principale sud";
    writeTables();
    std::uint64_t characters = 0;
    ASSERT_TRUE(
        space.read(trackSlotAddress(kPlatform) + track_layout::platformName, &characters, 8));
    // Changes the third character after the first read of the name's characters, so the second
    // read disagrees with the first.
    space.changeValueAfterRead<char>(readNumberAt(characters), characters + 2, 'X');
    ASSERT_TRUE(run());
    EXPECT_EQ(std::string("Voie principale sud"), network.platforms[0].name);
    EXPECT_EQ(1u, network.platforms[0].flags);
    EXPECT_EQ(std::string(), platformRecord().name);
    EXPECT_EQ(0u, platformRecord().flags);
}

TEST_F(PlatformTest, ASlotChangingBeforeItsConfirmationLeavesThePlatformUnnamed) {
    struct Case {
        const char* name;
        std::size_t offset;
        bool confirmed;
    };
    const Case cases[] = {
        {"platform index", track_layout::platformIndex, false},
        {"naming mode", track_layout::namingMode, false},
        {"link A", track_layout::linkA, false},
        {"polyline end", track_layout::polylineEnd, false},
        {"speed, which names do not depend on", track_layout::speed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both links inside and no polyline make the expected name "2" when the slot holds steady.
        setUpStation(numbered(1, kInside, kInside, {}));
        writeTables();
        const std::uint64_t slot = trackSlotAddress(kPlatform);
        // The confirmation is the one read of 448 bytes starting at the slot's address.
        const std::uint64_t confirmation =
            readNumber([&](const ReadRecord& r) { return r.address == slot && r.size == 448; });
        // The page holding the slot was read before; change the slot just before it is
        // read again.
        space.changeValueAfterRead<std::uint8_t>(confirmation - 1, slot + c.offset, 0x3F);
        ASSERT_TRUE(run());
        // Speed plays no part in naming, so changing it still confirms the slot and keeps flags 1
        // and the name "2".
        EXPECT_EQ(c.confirmed ? 1u : 0u, platformRecord().flags);
        EXPECT_EQ(c.confirmed ? std::string("2") : std::string(), platformRecord().name);
    }
}

TEST_F(PlatformTest, AnUnreadableConfirmationLeavesThePlatformUnnamed) {
    setUpStation(ownName("Quai 1"));
    writeTables();
    const std::uint64_t slot = trackSlotAddress(kPlatform);
    // Failing that confirmation read alone leaves the platform unnamed, while run() still
    // succeeds.
    space.failRead(
        readNumber([&](const ReadRecord& r) { return r.address == slot && r.size == 448; }));
    ASSERT_TRUE(run());
    EXPECT_EQ(0u, platformRecord().flags);
    EXPECT_EQ(std::string(), platformRecord().name);
}

}  // namespace
}  // namespace halvorne::testing
