// The frozen small world captured through the exports: every kind of record equals what the
// simulator says its game holds, once the record-building rules are applied to that.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "simulated_game.h"
#include "snapshot_copies.h"

namespace brannock::testing {
namespace {

using nlohmann::json;

// Only positions whose track id carries this tag in its top 16 bits count as valid.
constexpr std::uint64_t kTrackTag = 1;
// A limit override below about 1 km/h means the track has none.
constexpr float kUnsetLimitBelow = 0.2777776f;
// A track with a non-finite coordinate, or one whose magnitude is at least this, counts as having
// no geometry.
constexpr double kGeometryBound = 1e9;

// Keeps the top 16 bits of the id. For example, 0x0001000000000005 gives 1.
std::uint64_t tagOf(std::uint64_t id) { return id >> 48; }

// A position must be non-null, on a track with kTrackTag, with a fraction in [0, 1] (both ends
// included) and a direction of exactly 1 or -1. A fraction of 1.0 passes, while a direction of 0
// fails.
bool validPosition(const json& position) {
    if (position.is_null()) return false;
    const double fraction = position["fraction"].get<double>();
    const int direction = position["direction"].get<int>();
    return tagOf(gameId(position["track"])) == kTrackTag && fraction >= 0.0 && fraction <= 1.0 &&
           (direction == 1 || direction == -1);
}

bool hasGeometry(const json& track) {
    const double x = track["x"].get<double>();
    const double y = track["y"].get<double>();
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < kGeometryBound &&
           std::fabs(y) < kGeometryBound;
}

// One capture of the frozen game, shared by every test of the suite.
class FrozenWorld : public ::testing::Test {
protected:
    // Runs once for the whole suite. The game must exist before world() is used, which is why the
    // maps are built after the captures.
    static void SetUpTestSuite() {
        supportSimulatorBuild();
        game = std::make_unique<SimulatedGame>(GameOptions{.world = "small", .tickMs = 0});
        session = std::make_unique<GameSession>(game->processId());
        ASSERT_EQ(session->openStatus(), SdkStatus_Ok);
        // The second capture is built on the storage the first one's release left: the tests
        // check its records, and that they equal the first one's byte for byte.
        for (std::unique_ptr<SnapshotCopies>* taken : {&firstCopies, &copies}) {
            // Reset on each round, so the second capture starts from 0 as well.
            SnapshotHandle snapshot = 0;
            ASSERT_EQ(QuarroInternal_CaptureSnapshot(session->handle(), &snapshot), SdkStatus_Ok);
            *taken = std::make_unique<SnapshotCopies>(copySnapshot(snapshot));
            ASSERT_EQ(QuarroInternal_ReleaseSnapshot(snapshot), SdkStatus_Ok);
        }
        // Maps each track id to its station id. With duplicate ids, emplace keeps the first.
        for (const json& track : world()["tracks"]) {
            trackStation.emplace(gameId(track["id"]), gameId(track["station"]));
        }
        for (const json& station : world()["stations"]) stationIds.insert(gameId(station["id"]));
        for (const json& line : world()["lines"]) lines.emplace(gameId(line["id"]), line);
    }
    // Resets in the reverse order of creation, so the session is closed while its game still
    // exists.
    static void TearDownTestSuite() {
        firstCopies.reset();
        copies.reset();
        session.reset();
        game.reset();
    }

    static const json& world() { return game->description(); }
    // Returns 0 for an unknown track id, the same as for a track with no station, so callers
    // cannot tell the two apart.
    static std::uint64_t stationOfTrack(std::uint64_t track) {
        const auto found = trackStation.find(track);
        return found == trackStation.end() ? 0 : found->second;
    }

    static std::unique_ptr<SimulatedGame> game;
    static std::unique_ptr<GameSession> session;
    // Used only by the test that compares the two captures byte for byte.
    static std::unique_ptr<SnapshotCopies> firstCopies;
    static std::unique_ptr<SnapshotCopies> copies;
    static std::map<std::uint64_t, std::uint64_t> trackStation;
    static std::set<std::uint64_t> stationIds;
    // Holds each line's full description, keyed by line id.
    static std::map<std::uint64_t, json> lines;
};

std::unique_ptr<SimulatedGame> FrozenWorld::game;
std::unique_ptr<GameSession> FrozenWorld::session;
std::unique_ptr<SnapshotCopies> FrozenWorld::firstCopies;
std::unique_ptr<SnapshotCopies> FrozenWorld::copies;
std::map<std::uint64_t, std::uint64_t> FrozenWorld::trackStation;
std::set<std::uint64_t> FrozenWorld::stationIds;
std::map<std::uint64_t, json> FrozenWorld::lines;

// Two kinds match when status, record count and raw record bytes are all equal. Empty vectors skip
// memcmp. Because raw bytes are compared, any padding inside Record must also be identical.
template <typename Record>
bool sameBytes(const CopiedKind<Record>& a, const CopiedKind<Record>& b) {
    return a.status == b.status && a.records.size() == b.records.size() &&
           (a.records.empty() || std::memcmp(a.records.data(), b.records.data(),
                                             a.records.size() * sizeof(Record)) == 0);
}

// Keys must agree pairwise, in order. Maps of different sizes fail, because the four-iterator
// std::equal also compares lengths.
template <typename Record>
bool sameBytes(const std::map<std::uint64_t, CopiedKind<Record>>& a,
               const std::map<std::uint64_t, CopiedKind<Record>>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first && sameBytes(x.second, y.second);
    });
}

TEST_F(FrozenWorld, ACaptureOnAReleasedSnapshotsStorageHoldsTheSameRecords) {
    const SnapshotCopies& first = *firstCopies;
    const SnapshotCopies& again = *copies;
    // capturedAtMs is the only header field allowed to differ, so it is copied across before the
    // whole struct is compared.
    SdkSnapshotInfo firstInfo = first.info;
    firstInfo.capturedAtMs = again.info.capturedAtMs;
    EXPECT_EQ(0, std::memcmp(&firstInfo, &again.info, sizeof firstInfo));
    EXPECT_TRUE(sameBytes(first.trains, again.trains));
    EXPECT_TRUE(sameBytes(first.services, again.services));
    EXPECT_TRUE(sameBytes(first.details, again.details));
    EXPECT_TRUE(sameBytes(first.tracks, again.tracks));
    EXPECT_TRUE(sameBytes(first.stations, again.stations));
    EXPECT_TRUE(sameBytes(first.platforms, again.platforms));
    EXPECT_TRUE(sameBytes(first.signals, again.signals));
    EXPECT_TRUE(sameBytes(first.nodes, again.nodes));
    EXPECT_TRUE(sameBytes(first.signalStates, again.signalStates));
    EXPECT_TRUE(sameBytes(first.signalTextures, again.signalTextures));
    EXPECT_TRUE(sameBytes(first.lineStops, again.lineStops));
    EXPECT_TRUE(sameBytes(first.paths, again.paths));
    EXPECT_TRUE(sameBytes(first.reservations, again.reservations));
    EXPECT_TRUE(sameBytes(first.occupations, again.occupations));
    // Guards against the texture comparison passing trivially on two empty lists.
    EXPECT_FALSE(again.signalTextures.records.empty());
}

TEST_F(FrozenWorld, HeaderCountsTheGameAndNamesItsProcess) {
    const SdkSnapshotInfo& info = copies->info;
    EXPECT_EQ(info.size, 112u);
    EXPECT_EQ(info.abi, 2u);
    EXPECT_EQ(info.processId, game->processId());
    EXPECT_EQ(info.tag, 3u);
    EXPECT_EQ(info.trainCount, world()["trains"].size());
    EXPECT_EQ(info.trackCount, world()["tracks"].size());
    EXPECT_EQ(info.stationCount, world()["stations"].size());
    EXPECT_EQ(info.signalCount, world()["signals"].size());
    // The expected hash is the text after the first ':' in the variable, so "x:abc" gives "abc".
    // With no colon, npos + 1 wraps to 0 and the whole value is compared.
    const std::string build = std::getenv("HALVORNE_SUPPORTED_BUILD");
    EXPECT_EQ(std::string(info.binarySha256), build.substr(build.find(':') + 1));
}

TEST_F(FrozenWorld, TrainsCarryMotionFlagsSpeedAndPlace) {
    const auto& trains = copies->trains;
    ASSERT_EQ(trains.status, SdkStatus_Ok);
    ASSERT_EQ(trains.records.size(), world()["trains"].size());
    for (std::size_t i = 0; i < trains.records.size(); ++i) {
        const json& expected = world()["trains"][i];
        const SdkTrain& train = trains.records[i];
        SCOPED_TRACE(expected["id"].get<std::string>());
        EXPECT_EQ(train.id, gameId(expected["id"]));
        EXPECT_EQ(std::string(train.name), expected["name"].get<std::string>());
        std::uint32_t flags = 0;
        double speed = 0;
        json position = nullptr;
        // A train without a runtime object expects flags 0, speed 0 and no position.
        if (expected["runtimeObject"].get<bool>()) {
            const bool live = expected["live"].get<bool>();
            flags = live ? 1u | 4u : 4u | 8u;
            // Only live trains report a speed. Non-live ones must report exactly 0.
            speed = live ? expected["speed"].get<double>() : 0.0;
            // Live motion gives the place when valid; otherwise the train's standing place.
            if (live && validPosition(expected["motionPosition"])) {
                position = expected["motionPosition"];
            } else if (validPosition(expected["part0Position"])) {
                position = expected["part0Position"];
            }
        }
        // Bit 2 is added only when a position was chosen. Without one, track, fraction and
        // direction must all be zero.
        if (!position.is_null()) {
            flags |= 2u;
            EXPECT_EQ(train.track, gameId(position["track"]));
            // Exact double equality: the fraction must pass through with no arithmetic applied.
            EXPECT_EQ(train.fraction, position["fraction"].get<double>());
            EXPECT_EQ(train.direction, position["direction"].get<int>());
        } else {
            EXPECT_EQ(train.track, 0u);
            EXPECT_EQ(train.fraction, 0.0);
            EXPECT_EQ(train.direction, 0);
        }
        EXPECT_EQ(train.flags, flags);
        EXPECT_EQ(train.speed, speed);
    }
}

// The service and detail of each train, and the orchestration's rules on the service's
// track, stop and state.
TEST_F(FrozenWorld, ServicesAndDetailsFollowTheirTrain) {
    const auto& services = copies->services;
    const auto& details = copies->details;
    ASSERT_EQ(services.status, SdkStatus_Ok);
    ASSERT_EQ(details.status, SdkStatus_Ok);
    // Services and details are index-aligned with the description's trains, so record i belongs to
    // trains[i].
    ASSERT_EQ(services.records.size(), world()["trains"].size());
    ASSERT_EQ(details.records.size(), world()["trains"].size());
    bool someStop = false;
    for (std::size_t i = 0; i < services.records.size(); ++i) {
        const json& expected = world()["trains"][i];
        const SdkTrainService& service = services.records[i];
        SCOPED_TRACE(expected["id"].get<std::string>());
        EXPECT_EQ(service.train, gameId(expected["id"]));
        EXPECT_EQ(details.records[i].train, gameId(expected["id"]));
        EXPECT_EQ(details.records[i].catalogueMode, expected["catalogueMode"].get<std::uint32_t>());
        // A train with no "line" key expects lineRef 0, and its line fields are left unchecked.
        const std::uint64_t line = expected.contains("line") ? gameId(expected["line"]) : 0;
        EXPECT_EQ(service.lineRef, line);
        if (line != 0) {
            EXPECT_EQ(std::string(service.lineName), lines.at(line)["name"].get<std::string>());
            EXPECT_EQ(service.lineKind, lines.at(line)["kind"].get<std::int32_t>());
            EXPECT_EQ(service.stopIndex, expected["stopIndex"].get<std::int32_t>());
        }
        // With this flag, track must be a known track and station must be that track's station.
        // Without it, only a zero track is required.
        if ((service.flags & SdkTrainServiceFlag_TrackAndStation) != 0) {
            ASSERT_TRUE(trackStation.count(service.track));
            EXPECT_EQ(service.station, stationOfTrack(service.track));
        } else {
            EXPECT_EQ(service.track, 0u);
        }
        // A stop needs a known station as its place, and the stop track must belong to that
        // station.
        const bool stop = (service.flags & SdkTrainServiceFlag_StopTrackAndPlace) != 0;
        someStop = someStop || stop;
        if (stop) {
            EXPECT_TRUE(stationIds.count(service.stopPlace));
            EXPECT_EQ(stationOfTrack(service.stopTrack), service.stopPlace);
        } else {
            EXPECT_EQ(service.stopTrack, 0u);
            EXPECT_EQ(service.stopPlace, 0u);
        }
        // Service states 2 and 4 require a stop and a nonzero station equal to the stop place.
        if (service.state == 2 || service.state == 4) {
            EXPECT_TRUE(stop);
            EXPECT_NE(service.station, 0u);
            EXPECT_EQ(service.station, service.stopPlace);
        }
    }
    // At least one train must have a stop, so the stop checks above are not vacuous.
    EXPECT_TRUE(someStop);
}

TEST_F(FrozenWorld, LineStopsAreTheLinesStopsWithTheirPlaces) {
    for (const json& expected : world()["trains"]) {
        SCOPED_TRACE(expected["id"].get<std::string>());
        // lineStops is keyed by train id. at() needs an entry for every train, even one with no
        // line.
        const auto& stops = copies->lineStops.at(gameId(expected["id"]));
        if (!expected.contains("line") || expected["line"].is_null()) {
            EXPECT_EQ(stops.status, SdkStatus_DataUnavailable);
            continue;
        }
        const json& line = lines.at(gameId(expected["line"]));
        ASSERT_EQ(stops.status, SdkStatus_Ok);
        ASSERT_EQ(stops.records.size(), line["stops"].size());
        for (std::size_t i = 0; i < stops.records.size(); ++i) {
            SCOPED_TRACE(i);
            const json& stop = line["stops"][i];
            const SdkLineStop& record = stops.records[i];
            const std::uint64_t track = gameId(stop["track"]);
            const std::uint64_t place = gameId(stop["place"]);
            EXPECT_EQ(record.line, gameId(line["id"]));
            EXPECT_EQ(record.index, i);
            EXPECT_EQ(record.track, track);
            // A stop with place 0 falls back to the station of its track.
            EXPECT_EQ(record.place, place != 0 ? place : stationOfTrack(track));
            const int first = stop["firstTime"].get<int>();
            const int second = stop["secondTime"].get<int>();
            // Times count only when first >= 0 and second >= first. For example, 30 then 10 gives
            // timesValid 0 with both times 0, while 0 then 0 is valid.
            const bool timed = first >= 0 && second >= first;
            EXPECT_EQ(record.timesValid, timed ? 1u : 0u);
            EXPECT_EQ(record.startTime, timed ? first : 0);
            EXPECT_EQ(record.endTime, timed ? second : 0);
        }
    }
}

TEST_F(FrozenWorld, PathsOfLiveTrainsAreTheirTrackLists) {
    bool somePath = false;
    for (const json& expected : world()["trains"]) {
        SCOPED_TRACE(expected["id"].get<std::string>());
        const auto& path = copies->paths.at(gameId(expected["id"]));
        // Live means both runtimeObject and live are true. Any other train, or one with a null
        // path, expects DataUnavailable.
        const bool live = expected["runtimeObject"].get<bool>() && expected["live"].get<bool>();
        if (!live || expected["path"].is_null()) {
            EXPECT_EQ(path.status, SdkStatus_DataUnavailable);
            continue;
        }
        somePath = true;
        ASSERT_EQ(path.status, SdkStatus_Ok);
        std::vector<std::uint64_t> tracks;
        for (const json& track : expected["path"]) tracks.push_back(gameId(track));
        // The path is compared as an ordered list of track ids.
        EXPECT_EQ(path.records, tracks);
    }
    EXPECT_TRUE(somePath);
}

TEST_F(FrozenWorld, TracksCarryStationAndEffectiveLimit) {
    const auto& tracks = copies->tracks;
    ASSERT_EQ(tracks.status, SdkStatus_Ok);
    ASSERT_EQ(tracks.records.size(), world()["tracks"].size());
    for (std::size_t i = 0; i < tracks.records.size(); ++i) {
        const json& expected = world()["tracks"][i];
        SCOPED_TRACE(expected["id"].get<std::string>());
        const float speed = expected["speed"].get<float>();
        const float override = expected["limitOverride"].get<float>();
        // Below the threshold the track speed is used, otherwise the smaller of the two. With
        // speed 20: override 0.1 gives 20, 15 gives 15, and 30 gives 20.
        const float limit = override < kUnsetLimitBelow ? speed : std::min(override, speed);
        EXPECT_EQ(tracks.records[i].id, gameId(expected["id"]));
        EXPECT_EQ(tracks.records[i].stationId, gameId(expected["station"]));
        // The limit is computed in float and then widened, so the record must equal the
        // float-rounded value.
        EXPECT_EQ(tracks.records[i].limit, double{limit});
    }
}

TEST_F(FrozenWorld, NodesAreTheTracksWithGeometryAndKeepOnlyLinksToThem) {
    std::set<std::uint64_t> drawn;
    for (const json& track : world()["tracks"]) {
        if (hasGeometry(track)) drawn.insert(gameId(track["id"]));
    }
    const auto& nodes = copies->nodes;
    ASSERT_EQ(nodes.status, SdkStatus_Ok);
    std::vector<SdkTrackNode> expected;
    for (const json& track : world()["tracks"]) {
        const std::uint64_t id = gameId(track["id"]);
        if (!drawn.count(id)) continue;
        // A link to the track itself, or to a track without geometry, becomes 0. For example,
        // track 7 with linkA 7 gets linkA 0.
        const auto surviving = [&](std::uint64_t link) {
            return link != id && drawn.count(link) ? link : 0;
        };
        expected.push_back({id, surviving(gameId(track["linkA"])),
                            surviving(gameId(track["linkB"])), track["x"].get<double>(),
                            track["y"].get<double>()});
    }
    // The expected list is sorted by id, so nodes must come out in ascending id order whatever the
    // description's order.
    std::sort(expected.begin(), expected.end(),
              [](const SdkTrackNode& a, const SdkTrackNode& b) { return a.id < b.id; });
    ASSERT_EQ(nodes.records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(nodes.records[i].id, expected[i].id);
        EXPECT_EQ(nodes.records[i].linkA, expected[i].linkA);
        EXPECT_EQ(nodes.records[i].linkB, expected[i].linkB);
        EXPECT_EQ(nodes.records[i].x, expected[i].x);
        EXPECT_EQ(nodes.records[i].y, expected[i].y);
    }
}

TEST_F(FrozenWorld, StationsCarryTheirNames) {
    const auto& stations = copies->stations;
    ASSERT_EQ(stations.status, SdkStatus_Ok);
    ASSERT_EQ(stations.records.size(), world()["stations"].size());
    for (std::size_t i = 0; i < stations.records.size(); ++i) {
        const json& expected = world()["stations"][i];
        SCOPED_TRACE(expected["id"].get<std::string>());
        EXPECT_EQ(stations.records[i].id, gameId(expected["id"]));
        EXPECT_EQ(std::string(stations.records[i].name), expected["name"].get<std::string>());
    }
}

// Station tracks are the platforms: own names are taken over, numbered platforms get their
// number and, on the open side of the station only, a compass letter.
TEST_F(FrozenWorld, PlatformsAreTheStationTracksWithTheirNames) {
    const auto& platforms = copies->platforms;
    ASSERT_EQ(platforms.status, SdkStatus_Ok);
    std::vector<json> stationTracks;
    for (const json& track : world()["tracks"]) {
        // Platforms follow the description's track order, keeping only tracks with a nonzero
        // station.
        if (gameId(track["station"]) != 0) stationTracks.push_back(track);
    }
    ASSERT_EQ(platforms.records.size(), stationTracks.size());
    for (std::size_t i = 0; i < stationTracks.size(); ++i) {
        const json& track = stationTracks[i];
        const SdkPlatform& platform = platforms.records[i];
        const std::string name = platform.name;
        SCOPED_TRACE(track["id"].get<std::string>());
        EXPECT_EQ(platform.id, gameId(track["id"]));
        EXPECT_EQ(platform.stationId, gameId(track["station"]));
        // Mode 0 takes the track's own name, mode 1 builds a number, and any other mode expects
        // flags 0 and an empty name.
        switch (track["namingMode"].get<int>()) {
            case 0:
                EXPECT_EQ(platform.flags, 1u);
                EXPECT_EQ(name, track["platformName"].get<std::string>());
                break;
            case 1: {
                EXPECT_EQ(platform.flags, 1u);
                // platformIndex is zero-based, so index 2 gives "3".
                const std::string number = std::to_string(track["platformIndex"].get<int>() + 1);
                // A side is outside when its link leads to a track with no station, or to an id
                // that stationOfTrack does not know.
                const bool outsideA = stationOfTrack(gameId(track["linkA"])) == 0;
                const bool outsideB = stationOfTrack(gameId(track["linkB"])) == 0;
                ASSERT_EQ(name.substr(0, number.size()), number);
                // A letter is added only when exactly one side is outside. For example, "3" may
                // become "3N", while with both sides or neither outside it stays "3". Which letter
                // is chosen is not checked.
                if (outsideA != outsideB) {
                    ASSERT_EQ(name.size(), number.size() + 1);
                    EXPECT_NE(std::string("NSEW").find(name.back()), std::string::npos);
                } else {
                    EXPECT_EQ(name, number);
                }
                break;
            }
            default:
                EXPECT_EQ(platform.flags, 0u);
                EXPECT_EQ(name, "");
        }
    }
}

TEST_F(FrozenWorld, SignalsStatesAndKeys) {
    const auto& signals = copies->signals;
    const auto& states = copies->signalStates;
    ASSERT_EQ(signals.status, SdkStatus_Ok);
    ASSERT_EQ(states.status, SdkStatus_Ok);
    ASSERT_EQ(signals.records.size(), world()["signals"].size());
    // States are index-aligned with signals, so state i must name signal i.
    ASSERT_EQ(states.records.size(), world()["signals"].size());
    for (std::size_t i = 0; i < signals.records.size(); ++i) {
        const json& expected = world()["signals"][i];
        SCOPED_TRACE(expected["id"].get<std::string>());
        const SdkSignal& signal = signals.records[i];
        EXPECT_EQ(signal.id, gameId(expected["id"]));
        EXPECT_EQ(signal.track, gameId(expected["track"]));
        EXPECT_EQ(signal.fraction, expected["fraction"].get<double>());
        EXPECT_EQ(signal.direction, expected["direction"].get<int>());
        EXPECT_EQ(signal.kind, expected["kind"].get<std::uint32_t>());

        const SdkSignalState& state = states.records[i];
        EXPECT_EQ(state.signal, signal.id);
        // A null state expects flags 0 and an empty key. The other state fields are not checked.
        if (expected["state"].is_null()) {
            EXPECT_EQ(state.flags, 0u);
            EXPECT_EQ(std::string(state.stateKey), "");
            continue;
        }
        const int value = expected["state"].get<int>();
        char setKey[32];
        char stateKey[64];
        // The set key is "quarro:" followed by the set id as 16 zero-padded lowercase hex digits.
        // For example, id 0x2a gives "quarro:000000000000002a".
        std::snprintf(setKey, sizeof setKey, "quarro:%016llx",
                      static_cast<unsigned long long>(gameId(expected["textureSetId"])));
        // For example, kind 3 with state 1 gives "kind.3.state.1".
        std::snprintf(stateKey, sizeof stateKey, "kind.%d.state.%d", expected["kind"].get<int>(),
                      value);
        EXPECT_EQ(state.flags, 6u);
        EXPECT_EQ(state.state, value);
        EXPECT_EQ(std::string(state.textureSetKey), setKey);
        EXPECT_EQ(std::string(state.stateKey), stateKey);
    }
}

// Each signal with a state shows the entry of its texture set (or its kind's default set) for
// that state, whose file is one of the simulator's images.
TEST_F(FrozenWorld, SignalTexturesResolveToTheSimulatorsImages) {
    const auto& textures = copies->signalTextures;
    ASSERT_EQ(textures.status, SdkStatus_Ok);
    ASSERT_EQ(textures.records.size(), world()["signals"].size());
    std::map<std::uint64_t, json> sets;
    for (const json& set : world()["textureSets"]) sets.emplace(gameId(set["id"]), set);
    const json& kindList = world()["kindList"];
    int resolved = 0;
    for (std::size_t i = 0; i < textures.records.size(); ++i) {
        const json& signal = world()["signals"][i];
        const SdkSignalTexture& texture = textures.records[i];
        SCOPED_TRACE(signal["id"].get<std::string>());
        EXPECT_EQ(texture.signal, gameId(signal["id"]));
        const std::uint64_t ownSet = gameId(signal["textureSetId"]);
        const std::size_t kind = signal["kind"].get<std::size_t>();
        auto set = sets.find(ownSet);
        // The kind's default set from kindList is used only when the signal's own set id is not
        // among the texture sets and the kind indexes into kindList.
        if (set == sets.end() && kind < kindList.size()) set = sets.find(gameId(kindList[kind]));
        // No texture is expected when the state is null, no set is found, or the set has no
        // entries.
        if (signal["state"].is_null() || set == sets.end() || set->second["entries"].empty()) {
            EXPECT_EQ(texture.flags, 0u);
            EXPECT_EQ(texture.textureSet, 0u);
            continue;
        }
        const json& entries = set->second["entries"];
        const int state = signal["state"].get<int>();
        // The state is clamped to the entry range. With 3 entries, state 5 gives index 2 and state
        // -1 gives 0.
        const int index = std::clamp(state, 0, static_cast<int>(entries.size()) - 1);
        const json& entry = entries[static_cast<std::size_t>(index)];
        // The expected flags differ between the signal's own set and the kind's fallback set. Bit
        // 8 is added when clamping changed the index.
        std::uint32_t flags = set->first == ownSet ? 1u : 5u;
        if (index != state) flags |= 8u;
        // Bit 2 is masked out here because it depends on whether the file exists on this machine,
        // which is checked below.
        EXPECT_EQ(texture.flags & ~2u, flags);
        EXPECT_EQ(texture.textureSet, set->first);
        EXPECT_EQ(texture.entryValue, entry["entryValue"].get<std::uint64_t>());
        EXPECT_EQ(texture.stateIndex, index);
        EXPECT_EQ(texture.entryCount, entries.size());
        EXPECT_EQ(texture.sourceKind, entry["sourceKind"].get<std::uint32_t>());
        EXPECT_EQ(std::string(texture.setName), set->second["name"].get<std::string>());
        EXPECT_EQ(std::string(texture.relPathA), entry["relPathA"].get<std::string>());
        EXPECT_EQ(std::string(texture.relPathB), entry["relPathB"].get<std::string>());
        const std::filesystem::path file = entry["file"].get<std::string>();
        // An existing file needs bit 2 set and a texturePath naming the same file, possibly
        // spelled differently. A missing file needs bit 2 clear.
        if (std::filesystem::exists(file)) {
            ASSERT_EQ(texture.flags & 2u, 2u);
            EXPECT_TRUE(std::filesystem::equivalent(texture.texturePath, file));
            ++resolved;
        } else {
            EXPECT_EQ(texture.flags & 2u, 0u);
        }
    }
    // At least one texture must resolve, so the file checks are not vacuous.
    EXPECT_GT(resolved, 0);
}

using Span = std::tuple<std::uint64_t, std::uint64_t, double, double>;

// A span runs from the smaller of the game's two fractions to the larger.
std::multiset<Span> describedSpans(const json& spans) {
    std::multiset<Span> set;
    for (const json& span : spans) {
        const double first = span["first"].get<double>();
        const double second = span["second"].get<double>();
        // For example, first 0.8 and second 0.3 give the span (0.3, 0.8). The multiset keeps
        // duplicates, so counts must match as well.
        set.emplace(gameId(span["train"]), gameId(span["track"]), std::min(first, second),
                    std::max(first, second));
    }
    return set;
}

// Copied spans are taken as they are, so the library must already store begin <= end.
std::multiset<Span> copiedSpans(const std::vector<SdkTrackSpan>& spans) {
    std::multiset<Span> set;
    for (const SdkTrackSpan& span : spans)
        set.emplace(span.train, span.track, span.begin, span.end);
    return set;
}

TEST_F(FrozenWorld, ReservationsAndOccupationsAreTheGamesSpans) {
    const struct {
        const char* kind;
        const CopiedKind<SdkTrackSpan>& copied;
    } cases[] = {{"reservations", copies->reservations}, {"occupations", copies->occupations}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(c.copied.status, SdkStatus_Ok);
        EXPECT_FALSE(c.copied.records.empty());
        // Record order is ignored, but each span must occur as many times as in the description.
        EXPECT_EQ(copiedSpans(c.copied.records), describedSpans(world()[c.kind]));
    }
}

}  // namespace
}  // namespace brannock::testing
