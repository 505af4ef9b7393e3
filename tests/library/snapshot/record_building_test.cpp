#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "capture/textures/texture_catalogue_capture.h"
#include "capture/trains/train_codes.h"
#include "snapshot/capture_work_sets.h"
#include "snapshot/network_records.h"
#include "snapshot/signal_records.h"
#include "snapshot/train_records.h"
#include "entity_ids.h"

namespace halvorne {
namespace {

using test::stationId;
using test::trackId;
using test::trainId;

namespace state = train_state;

constexpr std::uint32_t kTrack = SdkTrainServiceFlag_TrackAndStation;
constexpr std::uint32_t kStop = SdkTrainServiceFlag_StopTrackAndPlace;

// Track 1 and 2 belong to station 1, track 3 to station 2, track 4 to no station.
NetworkCapture smallNetwork() {
    NetworkCapture network;
    network.tracks = {TrackEntry{.id = trackId(1), .stationId = stationId(1)},
                      TrackEntry{.id = trackId(2), .stationId = stationId(1)},
                      TrackEntry{.id = trackId(3), .stationId = stationId(2)},
                      TrackEntry{.id = trackId(4), .stationId = 0}};
    network.stations = {StationEntry{stationId(1), "Nord"}, StationEntry{stationId(2), "Sud"}};
    return network;
}

RawTrain rawTrain(std::uint64_t id) {
    RawTrain t;
    t.id = id;
    t.name = "T";
    return t;
}

TEST(TrainRecordTest, MotionAndPositionFlags) {
    struct Case {
        const char* name;
        bool live, speedKnown, positioned;
        std::uint32_t flags;
        double speed;
    };
    const Case cases[] = {
        {"live with speed", true, true, false, 1 | 4, 12.5},
        {"live without speed", true, false, false, 1, 0.0},
        {"defaulted speed", false, true, false, 4 | 8, 12.5},
        {"defaulted speed, positioned", false, true, true, 2 | 4 | 8, 12.5},
        {"nothing known", false, false, false, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawTrain t = rawTrain(trainId(1));
        t.live = c.live;
        t.speedKnown = c.speedKnown;
        t.speed = 12.5;
        t.positioned = c.positioned;
        t.track = trackId(2);
        t.fraction = 0.25;
        t.direction = -1;
        const SdkTrain record = makeTrainRecord(t);
        EXPECT_EQ(record.flags, c.flags);
        EXPECT_EQ(record.speed, c.speed);
        EXPECT_EQ(record.track, c.positioned ? trackId(2) : 0u);
        EXPECT_EQ(record.fraction, c.positioned ? 0.25 : 0.0);
        EXPECT_EQ(record.direction, c.positioned ? -1 : 0);
    }
}

TEST(TrainRecordTest, NameIsCutToItsFieldAndZeroPadded) {
    RawTrain t = rawTrain(trainId(1));
    t.name = std::string(300, 'x');
    const SdkTrain record = makeTrainRecord(t);
    EXPECT_EQ(std::string(record.name), std::string(263, 'x'));
    EXPECT_EQ(record.name[263], '\0');
}

TEST(TrainRecordTest, PositionedTrainOnUndeliveredTrackFailsTheWhole) {
    const NetworkCapture network = smallNetwork();
    RawTrain t = rawTrain(trainId(1));
    t.positioned = true;
    t.track = trackId(9);
    const CaptureWorkSets sets(network, {t});
    CapturedSnapshot records;
    EXPECT_FALSE(buildTrainRecords({t}, sets, records));
}

TEST(TrainServiceTest, CompletionAndStateDemotion) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::uint64_t track, station, stopTrack, stopPlace;
        std::uint32_t state;
        // expected
        std::uint32_t flagsOut;
        std::uint64_t trackOut, stationOut, stopTrackOut, stopPlaceOut;
        std::uint32_t stateOut;
    };
    const Case cases[] = {
        {"at its stop stays", kTrack | kStop, trackId(1), 0, trackId(2), 0,
         state::kTimedWithPositionAndPart5, kTrack | kStop, trackId(1), stationId(1), trackId(2),
         stationId(1), state::kTimedWithPositionAndPart5},
        {"stop at another station", kTrack | kStop, trackId(1), 0, trackId(3), 0,
         state::kTimedWithPositionAndPart5, kTrack | kStop, trackId(1), stationId(1), trackId(3),
         stationId(2), state::kTimed},
        {"no stop", kTrack, trackId(1), 0, 0, 0, state::kAtStopOnLine, kTrack, trackId(1),
         stationId(1), 0, 0, state::kTimed},
        {"unknown service track keeps station", kTrack, trackId(9), stationId(2), 0, 0,
         state::kMoving, 0, 0, stationId(2), 0, 0, state::kMoving},
        {"track flag clear zeroes track", 0, trackId(1), stationId(2), 0, 0, 0, 0, 0, stationId(2),
         0, 0, 0},
        {"stop place contradicts its track", kTrack | kStop, trackId(1), 0, trackId(1),
         stationId(2), state::kAtStopOnLine, kTrack, trackId(1), stationId(1), 0, 0, state::kTimed},
        {"stop on unknown track", kStop, 0, 0, trackId(9), 0, state::kMoving, 0, 0, 0, 0, 0,
         state::kMoving},
        {"stop on a track without station", kStop, 0, 0, trackId(4), 0, state::kMoving, 0, 0, 0, 0,
         0, state::kMoving},
    };
    const NetworkCapture network = smallNetwork();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawTrain t = rawTrain(trainId(1));
        t.service.flags = c.flags;
        t.service.track = c.track;
        t.service.station = c.station;
        t.service.stopTrack = c.stopTrack;
        t.service.stopPlace = c.stopPlace;
        t.service.state = c.state;
        t.service.timeA = 77;
        const SdkTrainService s = completeService(t, CaptureWorkSets(network, {t}));
        EXPECT_EQ(s.train, trainId(1));
        EXPECT_EQ(s.flags, c.flagsOut);
        EXPECT_EQ(s.track, c.trackOut);
        EXPECT_EQ(s.station, c.stationOut);
        EXPECT_EQ(s.stopTrack, c.stopTrackOut);
        EXPECT_EQ(s.stopPlace, c.stopPlaceOut);
        EXPECT_EQ(s.state, c.stateOut);
        EXPECT_EQ(s.timeA, 77u);
    }
}

TEST(LineStopTest, PlacesAreCompletedAndContradictionsDropTheList) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> stops;  // track, place
        bool kept;
        std::vector<std::uint64_t> places;
    };
    const Case cases[] = {
        {"place filled from track",
         {{trackId(1), 0}, {trackId(3), 0}},
         true,
         {stationId(1), stationId(2)}},
        {"track without station, place 0", {{trackId(4), 0}}, true, {0}},
        {"place of another station", {{trackId(1), stationId(2)}}, false, {}},
        {"unknown track", {{trackId(9), 0}}, false, {}},
        {"unknown place on track without station", {{trackId(4), stationId(7)}}, false, {}},
        {"empty list", {}, true, {}},
    };
    const NetworkCapture network = smallNetwork();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawTrain t = rawTrain(trainId(1));
        t.stopsValid = true;
        for (const auto& [stopTrack, place] : c.stops) {
            SdkLineStop stop{};
            stop.track = stopTrack;
            stop.place = place;
            t.stops.push_back(stop);
        }
        const CaptureWorkSets sets(network, {t});
        CapturedSnapshot records;
        ASSERT_TRUE(buildTrainRecords({t}, sets, records));
        const auto found = records.lineStops.find(t.id);
        ASSERT_EQ(found != records.lineStops.end(), c.kept);
        if (!c.kept) continue;
        std::vector<std::uint64_t> places;
        for (const SdkLineStop& stop : found->second) places.push_back(stop.place);
        EXPECT_EQ(places, c.places);
    }
}

TEST(TrainPathTest, PathRecordedOnlyWhenValidAndDelivered) {
    const NetworkCapture network = smallNetwork();
    RawTrain good = rawTrain(trainId(1));
    good.pathValid = true;
    good.path = {trackId(1), trackId(2)};
    RawTrain unknownTrack = rawTrain(trainId(2));
    unknownTrack.pathValid = true;
    unknownTrack.path = {trackId(1), trackId(9)};
    RawTrain invalid = rawTrain(trainId(3));
    invalid.path = {trackId(1)};
    RawTrain empty = rawTrain(trainId(4));
    empty.pathValid = true;
    const std::vector<RawTrain> trains{good, unknownTrack, invalid, empty};
    CapturedSnapshot records;
    ASSERT_TRUE(buildTrainRecords(trains, CaptureWorkSets(network, trains), records));
    EXPECT_EQ(records.paths.at(trainId(1)), (std::vector<SdkPathTrack>{trackId(1), trackId(2)}));
    EXPECT_EQ(records.paths.count(trainId(2)), 0u);
    EXPECT_EQ(records.paths.count(trainId(3)), 0u);
    EXPECT_TRUE(records.paths.at(trainId(4)).empty());
}

TEST(TrackNodeTest, LinksSurviveOnlyToOtherDrawnTracks) {
    std::vector<TrackEntry> tracks = {
        TrackEntry{.id = trackId(3),
                   .linkA = trackId(1),
                   .linkB = trackId(3),
                   .x = 3,
                   .y = 30,
                   .hasGeometry = true},
        TrackEntry{.id = trackId(1),
                   .linkA = trackId(2),
                   .linkB = trackId(3),
                   .x = 1,
                   .y = 10,
                   .hasGeometry = true},
        TrackEntry{.id = trackId(2), .linkA = trackId(1), .x = 2, .y = 20},
    };
    // Built on the storage of an earlier capture's nodes, none of which may survive.
    std::vector<SdkTrackNode> nodes(5, SdkTrackNode{trackId(9), trackId(8), trackId(7), 5, 6});
    buildTrackNodes(tracks, nodes);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].id, trackId(1));
    EXPECT_EQ(nodes[0].linkA, 0u);  // track 2 has no geometry
    EXPECT_EQ(nodes[0].linkB, trackId(3));
    EXPECT_EQ(nodes[0].x, 1.0);
    EXPECT_EQ(nodes[1].id, trackId(3));
    EXPECT_EQ(nodes[1].linkA, trackId(1));
    EXPECT_EQ(nodes[1].linkB, 0u);  // itself
}

TEST(StationRecordTest, NameIsZeroPadded) {
    SdkStation earlier{};
    earlier.id = stationId(7);
    std::memset(earlier.name, 'X', sizeof earlier.name - 1);
    std::vector<SdkStation> records(3, earlier);
    buildStationRecords({StationEntry{stationId(1), "Gare"}}, records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, stationId(1));
    EXPECT_EQ(std::string(records[0].name), "Gare");
    for (std::size_t i = 4; i < sizeof records[0].name; ++i) ASSERT_EQ(records[0].name[i], '\0');
}

TextureCatalogue threeStateCatalogue() {
    TextureCatalogue catalogue;
    TextureSet set;
    set.id = 0x77;
    set.name = "feux";
    for (int i = 0; i < 3; ++i)
        set.entries.push_back(TextureEntry{0, 100u + i, "a" + std::to_string(i), "b.png"});
    catalogue.sets.emplace(set.id, set);
    catalogue.kindList = {0x77, 0, 0};
    return catalogue;
}

TEST(SignalTextureTest, StateChoosesAClampedEntry) {
    struct Case {
        const char* name;
        std::uint64_t setId;
        std::int32_t state;
        std::int32_t index;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {"in range", 0x77, 1, 1, 1},
        {"negative clamps to 0", 0x77, -1, 0, 1 | 8},
        {"above clamps to last", 0x77, 7, 2, 1 | 8},
        {"found through the kind", 0x99, 1, 1, 1 | 4},
        {"through the kind and clamped", 0x99, 9, 2, 1 | 4 | 8},
    };
    const TextureCatalogue catalogue = threeStateCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SignalEntry signal{.id = 0x8000000000010000ull, .kind = 0, .textureSetId = c.setId};
        const SdkSignalState state = makeSignalState(signal, &c.state);
        const TextureEntry* chosen = nullptr;
        const SdkSignalTexture texture = chooseSignalTexture(signal, state, catalogue, &chosen);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(texture.stateIndex, c.index);
        EXPECT_EQ(texture.flags, c.flags);
        EXPECT_EQ(texture.entryCount, 3u);
        EXPECT_EQ(texture.textureSet, 0x77u);
        EXPECT_EQ(texture.entryValue, 100u + c.index);
        EXPECT_EQ(std::string(texture.relPathA), "a" + std::to_string(c.index));
        EXPECT_EQ(std::string(texture.setName), "feux");
    }
}

TEST(SignalStateTest, KeysAreFormattedOnlyWithAState) {
    const SignalEntry signal{.id = 9, .kind = 4, .textureSetId = 0xABCDEF};
    const std::int32_t state = -2;
    const SdkSignalState known = makeSignalState(signal, &state);
    EXPECT_EQ(known.flags, 6u);
    EXPECT_EQ(known.state, -2);
    EXPECT_EQ(std::string(known.textureSetKey), "quarro:0000000000abcdef");
    EXPECT_EQ(std::string(known.stateKey), "kind.4.state.-2");
    const SdkSignalState unknown = makeSignalState(signal, nullptr);
    EXPECT_EQ(unknown.flags, 0u);
    EXPECT_EQ(unknown.signal, 9u);
    EXPECT_EQ(unknown.textureSetKey[0], '\0');
}

// Every byte of both key fields as the formats in the record's description write them, at the
// ends of each value's range, with the rest of each field zero.
TEST(SignalStateTest, KeysMatchTheirFormatsAtTheEndsOfTheirRanges) {
    struct Case {
        std::uint64_t setId;
        std::uint32_t kind;
        std::int32_t state;
    };
    const Case cases[] = {
        {0, 0, 0},
        {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu, std::numeric_limits<std::int32_t>::min()},
        {0x8000000000000001ull, 0x80000000u, std::numeric_limits<std::int32_t>::max()},
        {0x0123456789ABCDEFull, 7, -1},
        {0x10, 12345, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setId);
        const SignalEntry signal{.id = 3, .kind = c.kind, .textureSetId = c.setId};
        const SdkSignalState record = makeSignalState(signal, &c.state);
        char setKey[sizeof record.textureSetKey] = {};
        char stateKey[sizeof record.stateKey] = {};
        std::snprintf(setKey, sizeof setKey, "quarro:%016llx",
                      static_cast<unsigned long long>(c.setId));
        std::snprintf(stateKey, sizeof stateKey, "kind.%d.state.%d", static_cast<int>(c.kind),
                      static_cast<int>(c.state));
        EXPECT_EQ(std::memcmp(record.textureSetKey, setKey, sizeof setKey), 0)
            << record.textureSetKey;
        EXPECT_EQ(std::memcmp(record.stateKey, stateKey, sizeof stateKey), 0) << record.stateKey;
    }
}

// Each signal's state record takes the first state read for its id, whatever order the game's
// table gave them in; a signal with no state read has none.
TEST(SignalRecordsTest, EachSignalTakesTheFirstStateReadForItsId) {
    const std::vector<SignalEntry> signals{SignalEntry{.id = 40}, SignalEntry{.id = 10},
                                           SignalEntry{.id = 30}, SignalEntry{.id = 20}};
    const std::vector<SignalState> read{{30, 3}, {10, 1}, {30, -7}, {40, 4}, {10, 9}, {5, 2}};
    CapturedSnapshot snapshot;
    buildSignalRecords(signals, statesBySignal(read), nullptr, "/nowhere", snapshot);
    struct Expected {
        std::uint64_t signal;
        bool known;
        std::int32_t state;
    };
    const Expected expected[] = {{40, true, 4}, {10, true, 1}, {30, true, 3}, {20, false, 0}};
    ASSERT_EQ(snapshot.signalStates.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const SdkSignalState& record = snapshot.signalStates[i];
        EXPECT_EQ(record.signal, expected[i].signal);
        EXPECT_EQ((record.flags & SdkSignalStateFlag_StateValid) != 0, expected[i].known);
        EXPECT_EQ(record.state, expected[i].state);
    }
}

TEST(SignalRecordsTest, WithoutCatalogueOrStateTexturesCarryOnlyTheSignal) {
    const std::vector<SignalEntry> signals{SignalEntry{.id = 5, .kind = 0, .textureSetId = 0x77},
                                           SignalEntry{.id = 6, .kind = 0, .textureSetId = 0x77}};
    const TextureCatalogue catalogue = threeStateCatalogue();
    CapturedSnapshot noCatalogue;
    buildSignalRecords(signals, {{5, 1}}, nullptr, "/nowhere", noCatalogue);
    CapturedSnapshot noState;
    buildSignalRecords(signals, {{5, 1}}, &catalogue, "/nowhere", noState);
    ASSERT_EQ(noCatalogue.signalTextures.size(), 2u);
    EXPECT_EQ(noCatalogue.signalTextures[0].flags, 0u);
    EXPECT_EQ(noCatalogue.signalTextures[0].signal, 5u);
    EXPECT_EQ(noCatalogue.signalStates[0].flags, 6u);
    EXPECT_EQ(noState.signalTextures[0].flags, 1u);  // signal 5 has a state
    EXPECT_EQ(noState.signalTextures[1].flags, 0u);  // signal 6 has none
    EXPECT_EQ(noState.signalTextures[1].signal, 6u);
    EXPECT_EQ(noState.signalStates[1].flags, 0u);
}

}  // namespace
}  // namespace halvorne
