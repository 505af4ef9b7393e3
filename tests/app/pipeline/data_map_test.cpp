/*
 * Tests building the data map from a scripted SDK. Each test describes a world as a Script of
 * records, builds a map through buildDataMap on an SdkSession, and checks the result against both
 * the shared invariants and the values the script implies. liveFrame is the common path: it
 * constructs a ScriptedSdk for the script while the map is built and runs every invariant check
 * before the test looks at details. smallWorld, selectionWorld and filterWorld set up records for
 * the selection, span, filtering and paging cases, and most tests run table-driven cases under
 * SCOPED_TRACE. Further tests cover hexId, the empty status map, capture outcomes recorded on the
 * session, and closing the session on destruction.
 */
#include "data_map_checks.h"
#include "pipeline/data_map_keys.h"
#include "interface/status_text.h"
#include "qt_printers.h"
#include "records.h"
#include "scripted_sdk.h"

#include "pipeline/data_map.h"
#include "pipeline/data_map_builder.h"
#include "pipeline/sdk_session.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QVariantList>

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace records;
using quarro::hexId;
using quarro::ViewRequest;
using quarro::ViewScope;
using scripted::Script;
using scripted::ScriptedSdk;

// The default process ID for frames; the status text of a live map includes the ID it was built
// with.
constexpr std::uint32_t processId = 4242;

// One live frame of the world, checked against the data map's invariants.
QVariantMap liveFrame(const Script& script, const ViewRequest& view = {},
                      std::uint32_t pid = processId) {
    // The scripted SDK exists only for the duration of this call, so the map is built while it is
    // in place.
    ScriptedSdk sdk(script);
    quarro::SdkSession session(pid);
    // Gives the session a nonzero handle without an open call. The destruction test shows a
    // session with a handle set is closed when it goes out of scope.
    session.handle = 3;
    const QVariantMap map = quarro::buildDataMap(session, pid, view);
    expectLiveDataMapInvariants(map);
    return map;
}

// Station 0 and track 0 mean none chosen: in the filter cases station 0 applies no station filter,
// and OneTrack with track 0 yields no tracks.
ViewRequest viewOf(ViewScope scope, std::uint64_t station = 0, std::uint64_t track = 0,
                   std::int32_t page = 0) {
    ViewRequest view;
    view.scope = scope;
    view.stationId = station;
    view.trackId = track;
    view.page = page;
    return view;
}

// Always uses AllTracks, so selection cases are not affected by track filtering.
ViewRequest selecting(std::uint64_t train) {
    ViewRequest view = viewOf(ViewScope::AllTracks);
    view.selectedTrainId = train;
    return view;
}

// On a miss it records a non-fatal failure and returns an empty map, so later checks in the test
// still run against empty values.
QVariantMap byId(const QVariantList& list, std::uint64_t id) {
    for (const QVariant& entry : list) {
        if (entry.toMap().value(quarro::key::Id).toString() == hexId(id)) return entry.toMap();
    }
    ADD_FAILURE() << "no entry " << hexId(id).toStdString();
    return {};
}

// Reads the given key of each entry in order. Reservation spans are read by their "track" key
// instead of "id".
QStringList idsOf(const QVariantList& list, const char* key = "id") {
    QStringList ids;
    for (const QVariant& entry : list) ids.append(entry.toMap().value(key).toString());
    return ids;
}

QStringList hexIds(const std::vector<std::uint64_t>& ids) {
    QStringList texts;
    for (const std::uint64_t id : ids) texts.append(hexId(id));
    return texts;
}

// Each case is also parsed back as base 16, so the text round-trips to the same 64-bit value,
// including the all-ones maximum.
TEST(HexId, WritesSixteenUpperCaseDigits) {
    const struct {
        std::uint64_t id;
        const char* text;
    } cases[] = {
        {0, "0000000000000000"},
        {1, "0000000000000001"},
        {0xabcdef, "0000000000ABCDEF"},
        {0x0005000000070000, "0005000000070000"},
        {0xFFFFFFFFFFFFFFFF, "FFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hexId(c.id), QString::fromLatin1(c.text));
        EXPECT_EQ(hexId(c.id).toULongLong(nullptr, 16), c.id);
    }
}

// The status form must carry exactly its own keys with typed empty values: empty lists, zero Ints
// (including pathSize), false Bools and empty strings. Only status holds the given text.
TEST(MakeStatusData, HoldsExactlyTheStatusFormWithEmptyValues) {
    const QVariantMap map = quarro::makeStatusData(QStringLiteral("Connexion…"));
    const QStringList keys = map.keys();
    const QStringList expected = statusFormKeys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              QSet<QString>(expected.begin(), expected.end()));
    for (const QString& key : liveOnlyKeys()) EXPECT_FALSE(map.contains(key)) << key.toStdString();

    EXPECT_EQ(map.value(quarro::key::Status).toString(), QStringLiteral("Connexion…"));
    EXPECT_EQ(map.value(quarro::key::Live).typeId(), QMetaType::Bool);
    EXPECT_FALSE(map.value(quarro::key::Live).toBool());
    for (const char* key :
         {"tracks", "trains", "stations", "mapPath", "mapReservations", "mapOccupations"}) {
        EXPECT_EQ(map.value(key).typeId(), QMetaType::QVariantList) << key;
        EXPECT_TRUE(map.value(key).toList().isEmpty()) << key;
    }
    for (const char* key :
         {"trackCount", "stationCount", "trainCount", "signalCount", "baliseCount", "pathSize"}) {
        EXPECT_EQ(map.value(key).typeId(), QMetaType::Int) << key;
        EXPECT_EQ(map.value(key).toInt(), 0) << key;
    }
    for (const char* key : {"pathAvailable", "pathStale", "reservationsAvailable",
                            "occupationsAvailable", "usageStale"}) {
        EXPECT_EQ(map.value(key).typeId(), QMetaType::Bool) << key;
        EXPECT_FALSE(map.value(key).toBool()) << key;
    }
    for (const char* key : {"selectedTrainId", "selectedTrackId", "selectedTrain", "updated"}) {
        EXPECT_EQ(map.value(key).typeId(), QMetaType::QString) << key;
        EXPECT_TRUE(map.value(key).toString().isEmpty()) << key;
    }
}

// Two stations with tracks, trains on and off tracks, signals, nodes and usage spans.
Script smallWorld() {
    Script script;
    script.stations = {station(stationId(1), "Nord"), station(stationId(2), "Sud")};
    script.tracks = {track(trackId(1), stationId(1), 10.0), track(trackId(2), stationId(2), 25.0),
                     track(trackId(3), 0, 5.0)};
    script.nodes = {node(trackId(1), 0.0, 1.0), node(trackId(2), 10.0, -2.5),
                    node(trackId(3), 20.0, 3.0)};
    script.trains = {positionedTrain(trainId(1), trackId(1), 0.25, 1, "Express"),
                     positionedTrain(trainId(2), trackId(2), 0.75, -1, "Fret")};
    script.signals = {signal(signalId(1), trackId(1)),
                      signal(signalId(2), trackId(3), SignalKind_Balise)};
    script.paths = {{trainId(1), {trackId(1), trackId(3)}}};
    script.reservations =
        std::vector{span(trainId(1), trackId(3), 0.0, 1.0), span(trainId(2), trackId(2), 0.2, 0.4)};
    script.occupations =
        std::vector{span(trainId(1), trackId(1), 0.1, 0.3), span(trainId(2), trackId(2), 0.6, 0.9)};
    return script;
}

TEST(BuildDataMap, WritesTheTopLevelValuesOfTheLiveForm) {
    const Script script = smallWorld();
    ViewRequest view = viewOf(ViewScope::AllTracks);
    // A revision above 2^32 checks that the full 64-bit value reaches the map unchanged.
    view.viewRevision = (std::uint64_t{1} << 40) + 3;
    // This ID is above the largest signed 32-bit value, so the status text checks that the ID is
    // written as unsigned.
    const std::uint32_t bigProcessId = 4000000000u;
    const QVariantMap map = liveFrame(script, view, bigProcessId);

    EXPECT_EQ(map.value(quarro::key::Status).toString(),
              QStringLiteral("Connecté · PID 4000000000"));
    EXPECT_EQ(map.value(quarro::key::ViewRevision).toULongLong(), view.viewRevision);
    EXPECT_EQ(map.value(quarro::key::TrackCount).toInt(), static_cast<int>(script.tracks.size()));
    EXPECT_EQ(map.value(quarro::key::SignalCount).toInt(), static_cast<int>(script.signals.size()));
    EXPECT_EQ(map.value(quarro::key::BaliseCount).toInt(), 1);
    EXPECT_EQ(map.value(quarro::key::PositionedCount).toInt(), 2);
    // All three tracks pass the AllTracks filter, including track 3, which belongs to no station.
    EXPECT_EQ(map.value(quarro::key::FilteredCount).toInt(), 3);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                    .match(map.value(quarro::key::Updated).toString())
                    .hasMatch());

    // The geometry is a byte-for-byte copy of the scripted node records, checked by size and then
    // by memcmp.
    const QByteArray geometry = map.value(quarro::key::MapGeometry).toByteArray();
    ASSERT_EQ(static_cast<std::size_t>(geometry.size()),
              script.nodes.size() * sizeof(SdkTrackNode));
    EXPECT_EQ(std::memcmp(geometry.constData(), script.nodes.data(),
                          static_cast<std::size_t>(geometry.size())),
              0);
}

TEST(BuildDataMap, NamesStationsAndTheStationsOfTracks) {
    Script script;
    // Station 2 has no name, and station 3 appears twice with different names. Both copies of
    // station 3 are listed, giving four entries.
    script.stations = {station(stationId(1), "Nord"), station(stationId(2)),
                       station(stationId(3), "Ancien"), station(stationId(3), "Nouveau")};
    script.tracks = {track(trackId(1), stationId(1), 10.0), track(trackId(2), stationId(2)),
                     track(trackId(3), stationId(3)), track(trackId(4)),
                     track(trackId(5), stationId(9))};
    const QVariantMap map = liveFrame(script, viewOf(ViewScope::AllTracks));

    // A station without a name is shown as "Gare " followed by its hex ID.
    const QString unnamed = QStringLiteral("Gare ") + hexId(stationId(2));
    const QVariantList stations = map.value(quarro::key::Stations).toList();
    ASSERT_EQ(stations.size(), 4);
    EXPECT_EQ(stations[1].toMap().value(quarro::key::Name).toString(), unnamed);
    EXPECT_EQ(stations[2].toMap().value(quarro::key::Name).toString(), QStringLiteral("Ancien"));
    EXPECT_EQ(stations[3].toMap().value(quarro::key::Name).toString(), QStringLiteral("Nouveau"));

    const struct {
        std::uint64_t track;
        QString stationId;
        QString station;
    } cases[] = {
        {trackId(1), hexId(stationId(1)), QStringLiteral("Nord")},
        {trackId(2), hexId(stationId(2)), unnamed},
        {trackId(3), hexId(stationId(3)), QStringLiteral("Nouveau")},
        {trackId(4), QString(), QStringLiteral("Hors gare")},
        {trackId(5), hexId(stationId(9)), QString()},
    };
    const QVariantList tracks = map.value(quarro::key::Tracks).toList();
    for (const auto& c : cases) {
        SCOPED_TRACE(hexId(c.track).toStdString());
        const QVariantMap track = byId(tracks, c.track);
        EXPECT_EQ(track.value(quarro::key::StationId).toString(), c.stationId);
        EXPECT_EQ(track.value(quarro::key::Station).toString(), c.station);
        EXPECT_TRUE(track.value(quarro::key::Trains).toList().isEmpty());
        EXPECT_TRUE(track.value(quarro::key::Signals).toList().isEmpty());
    }
    // The limit is scaled by 3.6: the scripted 10.0 becomes 36.0.
    EXPECT_DOUBLE_EQ(byId(tracks, trackId(1)).value(quarro::key::Limit).toDouble(), 36.0);
}

TEST(BuildDataMap, ConvertsTrainsWithSpeedLineAndPosition) {
    struct Case {
        const char* name;
        SdkTrain train;
        std::optional<SdkTrainService> service;
        double speed;
        bool speedAvailable;
        bool speedDefaulted;
        QString line;
        bool positioned;
    };
    // ORs the extra flags onto whatever flags the record helper set, so a positioned record stays
    // positioned.
    auto withSpeed = [](SdkTrain record, std::uint32_t flags, double speed) {
        record.flags |= flags;
        record.speed = speed;
        return record;
    };
    // Unpositioned records carry stray position values that the map must not show.
    SdkTrain stray = train(trainId(2), "Fret");
    stray.track = trackId(1);
    stray.fraction = 0.7;
    stray.direction = -1;
    // A speed is shown only when the speed-available flag is set, scaled by 3.6 (10.0 becomes
    // 36.0, 5.0 becomes 18.0). The defaulted flag alone gives speed 0 with both speed flags false.
    // A line name appears only when the line is resolved and named.
    const std::vector<Case> cases = {
        {"measured speed and a line",
         withSpeed(positionedTrain(trainId(1), trackId(1), 0.5, -1, "Express"),
                   SdkTrainFlag_LiveMotion | SdkTrainFlag_SpeedAvailable, 10.0),
         service(trainId(1), SdkTrainServiceFlag_LineResolved, "Ligne A"), 36.0, true, false,
         "Ligne A", true},
        {"defaulted speed, line without a name",
         withSpeed(stray, SdkTrainFlag_SpeedAvailable | SdkTrainFlag_SpeedDefaulted, 5.0),
         service(trainId(2), SdkTrainServiceFlag_LineResolved), 18.0, true, true, "", false},
        {"no speed, unresolved line",
         withSpeed(positionedTrain(trainId(3), trackId(1), 0.0, 1), SdkTrainFlag_SpeedDefaulted,
                   3.0),
         service(trainId(3), SdkTrainServiceFlag_Decoded, "Ligne B"), 0.0, false, false, "", true},
        {"no service record", train(trainId(4), "Seul"), std::nullopt, 0.0, false, false, "",
         false},
    };
    Script script;
    script.tracks = {track(trackId(1))};
    for (const Case& c : cases) {
        script.trains.push_back(c.train);
        if (c.service) script.services.push_back(*c.service);
    }
    const QVariantMap map = liveFrame(script, viewOf(ViewScope::AllTracks));
    const QVariantList trains = map.value(quarro::key::Trains).toList();
    ASSERT_EQ(trains.size(), static_cast<int>(cases.size()));

    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name);
        const QVariantMap train = trains[static_cast<int>(index)].toMap();
        EXPECT_EQ(train.value(quarro::key::Id).toString(), hexId(c.train.id));
        EXPECT_EQ(train.value(quarro::key::Name).toString(), QString::fromUtf8(c.train.name));
        EXPECT_DOUBLE_EQ(train.value(quarro::key::Speed).toDouble(), c.speed);
        EXPECT_EQ(train.value(quarro::key::SpeedAvailable).toBool(), c.speedAvailable);
        EXPECT_EQ(train.value(quarro::key::SpeedDefaulted).toBool(), c.speedDefaulted);
        EXPECT_EQ(train.value(quarro::key::Line).toString(), c.line);
        EXPECT_EQ(train.value(quarro::key::Positioned).toBool(), c.positioned);
        EXPECT_EQ(train.value(quarro::key::Track).toString(),
                  c.positioned ? hexId(c.train.track) : QString());
        EXPECT_DOUBLE_EQ(train.value(quarro::key::Fraction).toDouble(),
                         c.positioned ? c.train.fraction : 0.0);
        // Direction must be an Int even when it is zeroed for an unpositioned train.
        EXPECT_EQ(train.value(quarro::key::Direction).typeId(), QMetaType::Int);
        EXPECT_EQ(train.value(quarro::key::Direction).toInt(),
                  c.positioned ? c.train.direction : 0);
    }
}

TEST(BuildDataMap, ReadsANameThatFillsItsWholeFieldWithoutOverrunning) {
    Script script;
    SdkTrain unterminated = train(trainId(1));
    // Fills the name field with no terminating zero. The map must read exactly sizeof(name)
    // characters and no further.
    std::memset(unterminated.name, 'x', sizeof unterminated.name);
    script.trains = {unterminated};
    const QVariantMap map = liveFrame(script, viewOf(ViewScope::AllTracks));
    EXPECT_EQ(map.value(quarro::key::Trains)
                  .toList()
                  .value(0)
                  .toMap()
                  .value(quarro::key::Name)
                  .toString(),
              QString(static_cast<qsizetype>(sizeof unterminated.name), QLatin1Char('x')));
}

// Train A stands nowhere, B and C are positioned; D is positioned but has no path entry.
Script selectionWorld() {
    Script script;
    script.tracks = {track(trackId(1)), track(trackId(2)), track(trackId(3))};
    script.trains = {train(trainId(1), "A"), positionedTrain(trainId(2), trackId(1), 0.5, 1, "B"),
                     positionedTrain(trainId(3), trackId(2), 0.5, 1, "C"),
                     positionedTrain(trainId(4), trackId(3), 0.5, 1, "D")};
    script.paths = {
        {trainId(1), {trackId(1), trackId(2)}}, {trainId(2), {trackId(2)}}, {trainId(3), {}}};
    script.reservations =
        std::vector{span(trainId(1), trackId(1), 0.0, 1.0), span(trainId(2), trackId(2), 0.0, 0.5),
                    span(trainId(3), trackId(3), 0.5, 1.0), span(trainId(2), trackId(3), 0.0, 0.1)};
    script.occupations = std::vector{span(trainId(2), trackId(1), 0.4, 0.6)};
    return script;
}

TEST(BuildDataMap, SelectsTheNamedTrainOrTheFirstPositionedOne) {
    struct Case {
        const char* name;
        std::uint64_t requested;
        std::uint64_t selected;  // 0: none
    };
    // With no train named, the first positioned train, B, is selected because A is unpositioned. A
    // named train is selected whether or not it is positioned or has a path, but a train absent
    // from the snapshot selects nothing.
    const Case cases[] = {
        {"no train named: first positioned", 0, trainId(2)},
        {"named positioned train", trainId(3), trainId(3)},
        {"named train without position", trainId(1), trainId(1)},
        {"named train without path entry", trainId(4), trainId(4)},
        {"named train the snapshot lacks", trainId(9), 0},
    };
    const Script script = selectionWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap map = liveFrame(script, selecting(c.requested));
        const SdkTrain* selected = nullptr;
        for (const SdkTrain& record : script.trains) {
            if (record.id == c.selected) selected = &record;
        }
        EXPECT_EQ(map.value(quarro::key::SelectedTrainId).toString(),
                  selected ? hexId(selected->id) : QString());
        EXPECT_EQ(map.value(quarro::key::SelectedTrain).toString(),
                  selected ? QString::fromUtf8(selected->name) : QString());
        // Only a positioned selection gives a selected track. Train A is selected with an empty
        // track ID.
        const bool positioned = selected && (selected->flags & SdkTrainFlag_Positioned) != 0;
        EXPECT_EQ(map.value(quarro::key::SelectedTrackId).toString(),
                  positioned ? hexId(selected->track) : QString());

        // The path is available exactly when the script has an entry for the selected train, even
        // an empty one: C gives an available, empty path, and D gives none.
        const auto path = selected ? script.paths.find(selected->id) : script.paths.end();
        const bool pathAvailable = path != script.paths.end();
        EXPECT_EQ(map.value(quarro::key::PathAvailable).toBool(), pathAvailable);
        EXPECT_EQ(map.value(quarro::key::MapPath).toStringList(),
                  pathAvailable ? hexIds(path->second) : QStringList());

        // The expected reservations are the selected train's spans in script order, for example
        // tracks 2 and 3 for train B.
        QStringList reservedTracks;
        for (const SdkTrackSpan& reserved : *script.reservations) {
            if (selected && reserved.train == selected->id)
                reservedTracks.append(hexId(reserved.track));
        }
        EXPECT_EQ(idsOf(map.value(quarro::key::MapReservations).toList(), "track"), reservedTracks);
        // Reservations count as available only when a train is selected.
        EXPECT_EQ(map.value(quarro::key::ReservationsAvailable).toBool(), selected != nullptr);
        // Occupations are not narrowed to the selection: the single scripted span is listed in
        // every case.
        EXPECT_TRUE(map.value(quarro::key::OccupationsAvailable).toBool());
        EXPECT_EQ(map.value(quarro::key::MapOccupations).toList().size(), 1);
    }
}

TEST(BuildDataMap, WithoutTrainsNothingIsSelectedAndScopeZeroIsEmpty) {
    Script script = smallWorld();
    script.trains.clear();
    // With no trains, the TracksWithTrains scope matches no track, yet the map still reports one
    // page, page 0.
    const QVariantMap map = liveFrame(script, viewOf(ViewScope::TracksWithTrains));
    EXPECT_TRUE(map.value(quarro::key::Trains).toList().isEmpty());
    EXPECT_EQ(map.value(quarro::key::PositionedCount).toInt(), 0);
    EXPECT_TRUE(map.value(quarro::key::SelectedTrainId).toString().isEmpty());
    EXPECT_FALSE(map.value(quarro::key::PathAvailable).toBool());
    EXPECT_FALSE(map.value(quarro::key::ReservationsAvailable).toBool());
    EXPECT_TRUE(map.value(quarro::key::MapReservations).toList().isEmpty());
    // Occupation spans are listed as captured even though no train exists.
    EXPECT_TRUE(map.value(quarro::key::OccupationsAvailable).toBool());
    EXPECT_EQ(map.value(quarro::key::MapOccupations).toList().size(),
              static_cast<int>(script.occupations->size()));
    EXPECT_TRUE(map.value(quarro::key::Tracks).toList().isEmpty());
    EXPECT_EQ(map.value(quarro::key::FilteredCount).toInt(), 0);
    EXPECT_EQ(map.value(quarro::key::Pages).toInt(), 1);
    EXPECT_EQ(map.value(quarro::key::Page).toInt(), 0);
}

TEST(BuildDataMap, ListsSpansAsCapturedAndFlagsWhatIsMissing) {
    struct Case {
        const char* name;
        bool reservations;
        bool occupations;
    };
    const Case cases[] = {
        {"both captured", true, true},
        {"no reservations", false, true},
        {"no occupations", true, false},
        {"neither", false, false},
    };
    const Script world = smallWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script = world;
        // An emptied optional stands for a span table that was not captured. The map must then
        // flag it unavailable and list nothing.
        if (!c.reservations) script.reservations.reset();
        if (!c.occupations) script.occupations.reset();
        const QVariantMap map = liveFrame(script, selecting(trainId(1)));
        EXPECT_EQ(map.value(quarro::key::ReservationsAvailable).toBool(), c.reservations);
        EXPECT_EQ(map.value(quarro::key::OccupationsAvailable).toBool(), c.occupations);
        // Selecting train 1 leaves its single reservation in smallWorld, the span on track 3.
        EXPECT_EQ(map.value(quarro::key::MapReservations).toList().size(), c.reservations ? 1 : 0);
        const QVariantList occupations = map.value(quarro::key::MapOccupations).toList();
        ASSERT_EQ(occupations.size(),
                  c.occupations ? static_cast<int>(world.occupations->size()) : 0);
        if (c.occupations) {
            // The first occupation span must carry its train and track IDs and its begin and end
            // unchanged.
            const SdkTrackSpan& first = world.occupations->front();
            const QVariantMap span = occupations.front().toMap();
            EXPECT_EQ(span.value(quarro::key::Train).toString(), hexId(first.train));
            EXPECT_EQ(span.value(quarro::key::Track).toString(), hexId(first.track));
            EXPECT_DOUBLE_EQ(span.value(quarro::key::Begin).toDouble(), first.begin);
            EXPECT_DOUBLE_EQ(span.value(quarro::key::End).toDouble(), first.end);
        }
    }
}

TEST(BuildDataMap, PagesTracksByFiveHundred) {
    struct Case {
        int tracks;
        int requestedPage;
        int page;
        int pages;
    };
    // Out-of-range pages are clamped: page 9 of 1000 tracks becomes page 1, and page -4 becomes
    // page 0. With 1001 tracks there are three pages.
    const Case cases[] = {
        {0, 0, 0, 1},    {1, 0, 0, 1},    {500, 0, 0, 1},  {501, 0, 0, 2},  {501, 1, 1, 2},
        {1000, 1, 1, 2}, {1001, 2, 2, 3}, {1000, 9, 1, 2}, {1001, 1, 1, 3}, {20, -4, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tracks << " tracks, page " << c.requestedPage);
        Script script;
        for (int slot = 0; slot < c.tracks; ++slot)
            script.tracks.push_back(track(trackId(static_cast<std::uint64_t>(slot))));
        const QVariantMap map =
            liveFrame(script, viewOf(ViewScope::AllTracks, 0, 0, c.requestedPage));
        EXPECT_EQ(map.value(quarro::key::FilteredCount).toInt(), c.tracks);
        EXPECT_EQ(map.value(quarro::key::Pages).toInt(), c.pages);
        EXPECT_EQ(map.value(quarro::key::Page).toInt(), c.page);
        const QVariantList tracks = map.value(quarro::key::Tracks).toList();
        if (!tracks.isEmpty()) {
            // The tracks are scripted with slots 0 upward in order, so page p must start at slot p
            // * 500.
            const auto firstSlot = static_cast<std::uint64_t>(c.page) * 500;
            EXPECT_EQ(tracks.front().toMap().value(quarro::key::Id).toString(),
                      hexId(trackId(firstSlot)));
        }
    }
}

// Station 1 holds tracks 1 (a train), 2 (a signal) and 3 (an unpositioned train's stray
// track); station 2 holds track 4 (a train and a signal); track 5 belongs to no station and
// has a signal; station 3 has no track.
Script filterWorld() {
    Script script;
    script.stations = {station(stationId(1), "Un"), station(stationId(2), "Deux"),
                       station(stationId(3), "Trois")};
    script.tracks = {track(trackId(1), stationId(1)), track(trackId(2), stationId(1)),
                     track(trackId(3), stationId(1)), track(trackId(4), stationId(2)),
                     track(trackId(5))};
    // The record names track 3 but is not positioned, so track 3 must not count as a track with
    // trains.
    SdkTrain stray = train(trainId(3));
    stray.track = trackId(3);
    script.trains = {positionedTrain(trainId(1), trackId(1), 0.5, 1),
                     positionedTrain(trainId(2), trackId(4), 0.5, 1), stray};
    script.signals = {signal(signalId(1), trackId(2)), signal(signalId(2), trackId(4)),
                      signal(signalId(3), trackId(5))};
    return script;
}

TEST(BuildDataMap, FiltersTracksByScopeAndStation) {
    struct Case {
        const char* name;
        ViewRequest view;
        std::vector<std::uint64_t> slots;
    };
    // Scopes outside the known ones, 7 and -1, fall back to every track. A station filter narrows
    // any scope, so OneTrack for a track outside the chosen station yields nothing. Listed tracks
    // keep script order.
    const Case cases[] = {
        {"tracks with trains", viewOf(ViewScope::TracksWithTrains), {1, 4}},
        {"tracks with signals", viewOf(ViewScope::TracksWithSignals), {2, 4, 5}},
        {"every track", viewOf(ViewScope::AllTracks), {1, 2, 3, 4, 5}},
        {"unknown scope: every track", viewOf(ViewScope(7)), {1, 2, 3, 4, 5}},
        {"negative scope: every track", viewOf(ViewScope(-1)), {1, 2, 3, 4, 5}},
        {"tracks with trains in station 1", viewOf(ViewScope::TracksWithTrains, stationId(1)), {1}},
        {"tracks with signals in station 2",
         viewOf(ViewScope::TracksWithSignals, stationId(2)),
         {4}},
        {"every track of station 1", viewOf(ViewScope::AllTracks, stationId(1)), {1, 2, 3}},
        {"station without tracks", viewOf(ViewScope::AllTracks, stationId(3)), {}},
        {"the one track", viewOf(ViewScope::OneTrack, 0, trackId(3)), {3}},
        {"one track, none chosen", viewOf(ViewScope::OneTrack), {}},
        {"one track in its station", viewOf(ViewScope::OneTrack, stationId(1), trackId(3)), {3}},
        {"one track in another station", viewOf(ViewScope::OneTrack, stationId(2), trackId(3)), {}},
    };
    const Script script = filterWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap map = liveFrame(script, c.view);
        std::vector<std::uint64_t> ids;
        for (const std::uint64_t slot : c.slots) ids.push_back(trackId(slot));
        EXPECT_EQ(idsOf(map.value(quarro::key::Tracks).toList()), hexIds(ids));
        EXPECT_EQ(map.value(quarro::key::FilteredCount).toInt(), static_cast<int>(ids.size()));
        // Five tracks at most, so every case fits on one page.
        EXPECT_EQ(map.value(quarro::key::Pages).toInt(), 1);
    }
}

TEST(BuildDataMap, ConvertsSignalsWithKindStateAndTexture) {
    struct Case {
        const char* name;
        SdkSignal signal;
        std::optional<SdkSignalState> state;
        std::optional<SdkSignalTexture> texture;
        QString kind;
        QString aspect;
        QString specificState;
        int textureState;
        QString texturePath;
    };
    const QString texture = QStringLiteral("/jeu/textures/feu rouge é.png");
    const std::string textureUtf8 = texture.toStdString();
    const std::uint64_t on = trackId(1);
    // Kinds 2, 7 and 99 read as "Inconnu". An aspect "État natif N" appears only for the case
    // names that include a state. The specific state joins the two key texts with a colon. A
    // texture path appears only in the case whose texture record carries both the found-file flags
    // and a path, and textureState repeats the state only when an aspect is shown, otherwise 0.
    const std::vector<Case> cases = {
        {"one way, full state and texture", signal(signalId(1), on, SignalKind_OneWay),
         signalState(signalId(1), 6, 2, "quarro:00000000000000aa", "kind.0.state.2"),
         signalTexture(signalId(1), 3, textureUtf8), "Sens unique", "État natif 2",
         "quarro:00000000000000aa:kind.0.state.2", 2, texture},
        {"platform stop without records", signal(signalId(2), on, SignalKind_PlatformStop),
         std::nullopt, std::nullopt, "Arrêt quai", "Inconnu", "", 0, ""},
        {"kind 2, state flags 0", signal(signalId(3), on, 2), signalState(signalId(3), 0, 5),
         std::nullopt, "Inconnu", "Inconnu", "", 0, ""},
        {"balise, negative state", signal(signalId(4), on, SignalKind_Balise),
         signalState(signalId(4), 6, -1, "quarro:0000000000000001", "kind.3.state.-1"),
         std::nullopt, "Balise", "État natif -1", "quarro:0000000000000001:kind.3.state.-1", -1,
         ""},
        {"path, state without keys", signal(signalId(5), on, SignalKind_Path),
         signalState(signalId(5), 4, 7), std::nullopt, "Chemin", "État natif 7", "", 7, ""},
        {"no way, keys without state", signal(signalId(6), on, SignalKind_NoWay),
         signalState(signalId(6), 2, 9, "quarro:0000000000000002", "kind.5.state.9"), std::nullopt,
         "Interdiction", "Inconnu", "quarro:0000000000000002:kind.5.state.9", 0, ""},
        {"marker, file flag with empty path", signal(signalId(7), on, SignalKind_Marker),
         std::nullopt, signalTexture(signalId(7), 2), "Repère", "Inconnu", "", 0, ""},
        {"kind 7, set found but no file", signal(signalId(8), on, 7), std::nullopt,
         signalTexture(signalId(8), 1, textureUtf8), "Inconnu", "Inconnu", "", 0, ""},
        {"kind 99", signal(signalId(9), trackId(2), 99), std::nullopt, std::nullopt, "Inconnu",
         "Inconnu", "", 0, ""},
    };
    Script script;
    script.tracks = {track(trackId(1)), track(trackId(2))};
    int balises = 0;
    int states = 0;
    int textures = 0;
    for (const Case& c : cases) {
        script.signals.push_back(c.signal);
        if (c.state) script.signalStates.push_back(*c.state);
        if (c.texture) script.signalTextures.push_back(*c.texture);
        balises += c.signal.kind == SignalKind_Balise ? 1 : 0;
        states += c.aspect.startsWith(QStringLiteral("État natif")) ? 1 : 0;
        textures += c.texturePath.isEmpty() ? 0 : 1;
    }
    // Signal 9 sits on track 2 and the others on track 1, so both tracks pass the signals scope
    // and all nine signals are gathered.
    const QVariantMap map = liveFrame(script, viewOf(ViewScope::TracksWithSignals));
    EXPECT_EQ(map.value(quarro::key::BaliseCount).toInt(), balises);
    EXPECT_EQ(map.value(quarro::key::SignalStateCount).toInt(), states);
    EXPECT_EQ(map.value(quarro::key::SignalTextureCount).toInt(), textures);

    QVariantList trackSignals;
    for (const QVariant& track : map.value(quarro::key::Tracks).toList())
        trackSignals += track.toMap().value(quarro::key::Signals).toList();
    const QVariantList mapSignals = map.value(quarro::key::MapSignals).toList();
    ASSERT_EQ(trackSignals.size(), static_cast<int>(cases.size()));
    ASSERT_EQ(mapSignals.size(), static_cast<int>(cases.size()));

    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name);
        const bool stateAvailable = c.aspect.startsWith(QStringLiteral("État natif"));
        // Signals on the page are found by ID, because gathering them track by track need not
        // follow script order. mapSignals, by contrast, is read by index.
        const QVariantMap signal = byId(trackSignals, c.signal.id);
        EXPECT_EQ(signal.value(quarro::key::Kind).toString(), c.kind);
        EXPECT_EQ(signal.value(quarro::key::Balise).toBool(), c.signal.kind == SignalKind_Balise);
        EXPECT_EQ(signal.value(quarro::key::Marker).toBool(), c.signal.kind == SignalKind_Marker);
        EXPECT_DOUBLE_EQ(signal.value(quarro::key::Fraction).toDouble(), c.signal.fraction);
        EXPECT_EQ(signal.value(quarro::key::Direction).toInt(), c.signal.direction);
        EXPECT_EQ(signal.value(quarro::key::Aspect).toString(), c.aspect);
        EXPECT_EQ(signal.value(quarro::key::SpecificState).toString(), c.specificState);
        EXPECT_EQ(signal.value(quarro::key::StateAvailable).toBool(), stateAvailable);
        EXPECT_EQ(signal.value(quarro::key::TexturePath).toString(), c.texturePath);
        EXPECT_EQ(signal.value(quarro::key::TextureUrl).toString(),
                  c.texturePath.isEmpty() ? QString() : QStringLiteral("file://") + c.texturePath);

        const QVariantMap mapSignal = mapSignals[static_cast<int>(index)].toMap();
        // The map-view entry has only six keys. Those shared with the page entry must hold the
        // same values.
        EXPECT_EQ(mapSignal.keys().size(), 6);
        EXPECT_EQ(mapSignal.value(quarro::key::Track).toString(), hexId(c.signal.track));
        EXPECT_EQ(mapSignal.value(quarro::key::Balise), signal.value(quarro::key::Balise));
        EXPECT_EQ(mapSignal.value(quarro::key::Marker), signal.value(quarro::key::Marker));
        EXPECT_EQ(mapSignal.value(quarro::key::StateAvailable).toBool(), stateAvailable);
        EXPECT_EQ(mapSignal.value(quarro::key::TextureState).typeId(), QMetaType::Int);
        EXPECT_EQ(mapSignal.value(quarro::key::TextureState).toInt(), c.textureState);
        EXPECT_EQ(mapSignal.value(quarro::key::TexturePath).toString(), c.texturePath);
    }
}

TEST(BuildDataMap, RecordsCaptureOutcomesOnTheSession) {
    ScriptedSdk sdk(smallWorld());
    quarro::SdkSession session(processId);
    session.handle = 3;
    const auto capture = [&] { return quarro::buildDataMap(session, processId, ViewRequest{}); };

    // A capture that reports the process as exited must throw with the call name and the status
    // text, record the error on the session, and set processExited.
    sdk.script.captureStatus = SdkStatus_ProcessExited;
    try {
        capture();
        ADD_FAILURE() << "the capture did not fail";
    } catch (const quarro::Exception& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "CaptureSnapshot: Process exited; open a new session");
    }
    ASSERT_TRUE(session.lastError.has_value());
    EXPECT_EQ(session.lastError->status, SdkStatus_ProcessExited);
    EXPECT_EQ(session.lastError->call, "CaptureSnapshot");
    EXPECT_EQ(session.lastError->detail, halvorne::statusText(SdkStatus_ProcessExited));
    EXPECT_EQ(session.processExited, 1);
    // A failed capture must leave no snapshot on the session.
    EXPECT_EQ(session.latestSnapshot, nullptr);
    // try_lock succeeds only if the failed capture released the capture lock; unlocking again lets
    // the later captures take it.
    EXPECT_TRUE(session.captureLock.try_lock());
    session.captureLock.unlock();

    // Another failure keeps the ended-process mark; a failure of our own is status 6 "capture".
    sdk.script.captureStatus = SdkStatus_Ok;
    // An exception thrown inside a copy step is recorded as status InternalError under the call
    // name "capture", with the exception text as detail. processExited keeps its value from the
    // earlier failure.
    sdk.script.throwingCall = "CopyTracks";
    EXPECT_THROW(capture(), std::runtime_error);
    ASSERT_TRUE(session.lastError.has_value());
    EXPECT_EQ(session.lastError->status, SdkStatus_InternalError);
    EXPECT_EQ(session.lastError->call, "capture");
    EXPECT_EQ(session.lastError->detail, "scripted failure in CopyTracks");
    EXPECT_EQ(session.processExited, 1);

    sdk.script.throwingCall.clear();
    // A successful capture clears the error and the exited mark and stores the new snapshot.
    capture();
    EXPECT_FALSE(session.lastError.has_value());
    EXPECT_EQ(session.processExited, 0);
    ASSERT_NE(session.latestSnapshot, nullptr);
    // A weak pointer observes the first snapshot without keeping it alive.
    const std::weak_ptr<const quarro::Snapshot> first = session.latestSnapshot;
    EXPECT_EQ(session.latestSnapshot->trainTable.records.size(), smallWorld().trains.size());

    // The next capture replaces the snapshot, so the first must be freed and every SDK snapshot
    // captured so far must have been released.
    capture();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(sdk.releasedSnapshots, sdk.capturedSnapshots);
}

TEST(SdkSession, ClosesAnOpenedSessionOnceWhenDestroyed) {
    ScriptedSdk sdk;
    { quarro::SdkSession unopened(processId); }
    EXPECT_TRUE(sdk.closedSessions.empty());
    {
        quarro::SdkSession opened(processId);
        opened.handle = 12;
    }
    // The opened session is closed exactly once, with its own handle.
    EXPECT_EQ(sdk.closedSessions, std::vector<SessionHandle>{12});
}

}  // namespace
