// A live data map made through the real library from the simulator's frozen small world,
// compared with what the simulator says its game holds and with the library's own records.

#include "qt_printers.h"

#include "pipeline/data_map.h"
#include "pipeline/data_map_builder.h"
#include "data_map_checks.h"
#include "pipeline/sdk_binding.h"
#include "pipeline/sdk_session.h"

#include "simulated_game.h"
#include "snapshot_copies.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QVariantList>

#include <memory>

namespace {

using brannock::testing::gameId;
using nlohmann::json;

// Turns the game's metres per second into the km/h shown in the map, for example 10 m/s is
// expected as 36.0.
constexpr double kmhPerMetrePerSecond = 3.6;

// Builds one data map and one copy of the library's records for the whole suite, against a single
// simulated game, and the tests only read them. An ASSERT in SetUpTestSuite only returns from that
// function, so SetUp stops each test when either pointer was left empty.
class LiveDataMapOfTheFrozenWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        brannock::testing::supportSimulatorBuild();
        QString error;
        ASSERT_TRUE(quarro::loadSdk(error)) << error.toStdString();
        game = std::make_unique<brannock::testing::SimulatedGame>(brannock::testing::GameOptions{});
        const std::uint32_t processId = game->processId();

        quarro::SdkSession session(processId);
        // A failure here returns before map is made, which SetUp then reports for every test.
        ASSERT_EQ(QuarroInternal_OpenProcess(HALVORNE_SDK_ABI, processId, &session.handle),
                  SdkStatus_Ok);
        quarro::ViewRequest everyTrack;
        everyTrack.scope = quarro::ViewScope::AllTracks;
        map = std::make_unique<QVariantMap>(quarro::buildDataMap(session, processId, everyTrack));

        // The world is frozen, so a second capture holds the same records.
        brannock::testing::GameSession direct(processId);
        ASSERT_EQ(direct.openStatus(), SdkStatus_Ok);
        SnapshotHandle snapshot = 0;
        // Records are copied out before the snapshot is released, so no test ever uses the
        // snapshot handle.
        ASSERT_EQ(QuarroInternal_CaptureSnapshot(direct.handle(), &snapshot), SdkStatus_Ok);
        copies = std::make_unique<brannock::testing::SnapshotCopies>(
            brannock::testing::copySnapshot(snapshot));
        QuarroInternal_ReleaseSnapshot(snapshot);
    }
    // Releases in the reverse order of creation, with the simulated game last.
    static void TearDownTestSuite() {
        copies.reset();
        map.reset();
        game.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(map) << "no data map was made";
        ASSERT_TRUE(copies) << "the library's records were not copied";
    }

    static const json& world() { return game->description(); }

    static std::unique_ptr<brannock::testing::SimulatedGame> game;
    static std::unique_ptr<QVariantMap> map;
    static std::unique_ptr<brannock::testing::SnapshotCopies> copies;
};

std::unique_ptr<brannock::testing::SimulatedGame> LiveDataMapOfTheFrozenWorld::game;
std::unique_ptr<QVariantMap> LiveDataMapOfTheFrozenWorld::map;
std::unique_ptr<brannock::testing::SnapshotCopies> LiveDataMapOfTheFrozenWorld::copies;

TEST_F(LiveDataMapOfTheFrozenWorld, IsLiveAndCountsTheGame) {
    expectLiveDataMapInvariants(*map);
    EXPECT_EQ(map->value("status").toString(),
              QStringLiteral("Connecté · PID ") + QString::number(game->processId()));
    const struct {
        const char* key;
        const char* worldList;
    } counts[] = {
        {"trainCount", "trains"},   {"trackCount", "tracks"},    {"stationCount", "stations"},
        {"signalCount", "signals"}, {"filteredCount", "tracks"},  // every track passes the view of
                                                                  // all tracks
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.key);
        // Each count must equal the length of the named list in the simulator's JSON description.
        EXPECT_EQ(map->value(c.key).toInt(), static_cast<int>(world()[c.worldList].size()));
    }
}

TEST_F(LiveDataMapOfTheFrozenWorld, NamesStationsAndTrainsAsTheGameDoes) {
    // Lists are compared by position, so the map must keep the simulator's order, and ids must
    // match the hexId form of each game id.
    for (const char* key : {"stations", "trains"}) {
        SCOPED_TRACE(key);
        const QVariantList shown = map->value(key).toList();
        const json& expected = world()[key];
        ASSERT_EQ(shown.size(), static_cast<qsizetype>(expected.size()));
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const json& item = expected[static_cast<std::size_t>(i)];
            SCOPED_TRACE(item["id"].get<std::string>());
            const QVariantMap entry = shown[i].toMap();
            EXPECT_EQ(entry.value("id").toString(), quarro::hexId(gameId(item["id"])));
            EXPECT_EQ(entry.value("name").toString(),
                      QString::fromStdString(item["name"].get<std::string>()));
        }
    }
}

// Speeds come from the game's own description; places are the library's, which the library's
// own tests hold against the game.
TEST_F(LiveDataMapOfTheFrozenWorld, TrainsCarryKilometresPerHourAndTheLibrarysPlaces) {
    const QVariantList trains = map->value("trains").toList();
    // Train entries line up by index with both the simulator's list and the copied library
    // records, so all three must share one order.
    ASSERT_EQ(trains.size(), static_cast<qsizetype>(copies->trains.records.size()));
    bool someMoving = false;
    bool somePlaced = false;
    for (qsizetype i = 0; i < trains.size(); ++i) {
        const json& expected = world()["trains"][static_cast<std::size_t>(i)];
        const SdkTrain& record = copies->trains.records[static_cast<std::size_t>(i)];
        SCOPED_TRACE(expected["id"].get<std::string>());
        const QVariantMap train = trains[i].toMap();
        // A train in the game's world but not its own motion has the library's fallback speed.
        const bool inWorld = expected["runtimeObject"].get<bool>();
        // Three cases follow. Outside the world, speed is unavailable and 0. In the world but not
        // live, it is defaulted and 0. Live, it is the description's speed times 3.6.
        const bool moving = inWorld && expected["live"].get<bool>();
        EXPECT_EQ(train.value("speedAvailable").toBool(), inWorld);
        EXPECT_EQ(train.value("speedDefaulted").toBool(), inWorld && !moving);
        EXPECT_EQ(train.value("speed").toDouble(),
                  moving ? expected["speed"].get<double>() * kmhPerMetrePerSecond : 0.0);
        // Records whether a nonzero speed was really converted, so the test cannot pass on a world
        // of stopped trains.
        someMoving = someMoving || (moving && expected["speed"].get<double>() != 0.0);

        // Placement follows the record's Positioned flag. An unplaced train must show an empty
        // track, fraction 0 and direction 0.
        const bool placed = (record.flags & SdkTrainFlag_Positioned) != 0;
        somePlaced = somePlaced || placed;
        EXPECT_EQ(train.value("positioned").toBool(), placed);
        EXPECT_EQ(train.value("track").toString(),
                  placed ? quarro::hexId(record.track) : QString());
        EXPECT_EQ(train.value("fraction").toDouble(), placed ? record.fraction : 0.0);
        EXPECT_EQ(train.value("direction").toInt(), placed ? record.direction : 0);
    }
    EXPECT_TRUE(someMoving) << "the world has no moving train to convert";
    EXPECT_TRUE(somePlaced) << "the world has no train on a track";
}

TEST_F(LiveDataMapOfTheFrozenWorld, MapGeometryIsTheTrackNodesByteForByte) {
    const auto& nodes = copies->nodes;
    ASSERT_EQ(nodes.status, SdkStatus_Ok);
    ASSERT_FALSE(nodes.records.empty());
    // Views the copied node records as raw bytes, the form mapGeometry must carry unchanged.
    const QByteArray expected(reinterpret_cast<const char*>(nodes.records.data()),
                              static_cast<qsizetype>(nodes.records.size() * sizeof(SdkTrackNode)));
    const QByteArray geometry = map->value("mapGeometry").toByteArray();
    // Each node takes 40 bytes, so 3 nodes give 120. Together with the next check, this pins
    // sizeof(SdkTrackNode) at 40.
    EXPECT_EQ(geometry.size(), static_cast<qsizetype>(40 * nodes.records.size()));
    EXPECT_EQ(geometry, expected);
}

}  // namespace
