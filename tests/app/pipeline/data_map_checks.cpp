/*
 * Checks that a live data map keeps its contract: the exact key set (the status-form keys plus the
 * live-only keys), the Qt type of every value, and the rules that tie its fields together.
 * expectLiveDataMapInvariants is the single entry point. It compares key sets first, then runs the
 * type, count, paging, selection and train-on-track checks over the same map in that order. Every
 * check uses a gtest EXPECT, so one broken rule is reported without hiding the others. The two key
 * lists are also exported, so a test can check a status-only map against the first list and
 * confirm that no key of the second appears.
 */
#include "data_map_checks.h"
#include "pipeline/data_map_keys.h"

#include <HalvorneSDK.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <QVariantList>

#include <algorithm>

namespace {

// The paging checks derive the page count and the length of each page from this size, so it has to
// agree with the page size the builder uses; the paging test's cases also assume 500.
constexpr int tracksPerPage = 500;

// Accepts only a QString of exactly 16 upper-case hexadecimal digits, the form hexId writes.
// Lower-case digits, shorter text or a non-string QVariant all fail.
bool isIdText(const QVariant& value) {
    // Static, so the pattern is compiled once and reused by every check in the run.
    static const QRegularExpression idPattern(QStringLiteral("^[0-9A-F]{16}$"));
    return value.typeId() == QMetaType::QString && idPattern.match(value.toString()).hasMatch();
}

// A missing key yields an invalid QVariant whose typeId matches none of the listed types, so this
// check also catches absent keys. The key is streamed into the failure message so the report names
// it.
void expectType(const QVariantMap& map, const char* key, QMetaType::Type type) {
    EXPECT_EQ(map.value(QLatin1String(key)).typeId(), static_cast<int>(type)) << "key " << key;
}

// The lists together give a type to all 33 keys of the live form. A value of a neighbouring type,
// such as Int where UInt is expected, fails even when the number is equal.
void expectTypes(const QVariantMap& map) {
    for (const char* key :
         {"status", "updated", "selectedTrainId", "selectedTrackId", "selectedTrain"})
        expectType(map, key, QMetaType::QString);
    for (const char* key : {"live", "pathAvailable", "pathStale", "reservationsAvailable",
                            "occupationsAvailable", "usageStale"})
        expectType(map, key, QMetaType::Bool);
    for (const char* key : {"trackCount", "stationCount", "trainCount", "signalCount",
                            "baliseCount", "signalStateCount", "signalTextureCount", "page",
                            "pages", "filteredCount", "positionedCount"})
        expectType(map, key, QMetaType::Int);
    for (const char* key : {"tracks", "trains", "stations", "mapSignals", "mapPath",
                            "mapReservations", "mapOccupations"})
        expectType(map, key, QMetaType::QVariantList);
    expectType(map, "pathSize", QMetaType::UInt);
    expectType(map, "viewRevision", QMetaType::ULongLong);
    expectType(map, "captureMs", QMetaType::LongLong);
    expectType(map, "mapGeometry", QMetaType::QByteArray);
}

// The trackCount value is not compared with the tracks list here, because that list holds only one
// page; expectPaging covers it.
void expectCounts(const QVariantMap& map) {
    const int signalCount = map.value(quarro::key::SignalCount).toInt();
    const int trainCount = map.value(quarro::key::TrainCount).toInt();
    EXPECT_EQ(trainCount, map.value(quarro::key::Trains).toList().size());
    EXPECT_EQ(map.value(quarro::key::StationCount).toInt(),
              map.value(quarro::key::Stations).toList().size());
    EXPECT_EQ(signalCount, map.value(quarro::key::MapSignals).toList().size());
    // The balise, state and texture counts each describe a subset of the signals, so they must lie
    // between 0 and signalCount inclusive.
    for (const char* key : {"baliseCount", "signalStateCount", "signalTextureCount"}) {
        EXPECT_GE(map.value(key).toInt(), 0) << key;
        EXPECT_LE(map.value(key).toInt(), signalCount) << key;
    }
    // Recounts the positioned trains from each train entry's own flag, so positionedCount cannot
    // drift from the list it summarises.
    int positioned = 0;
    for (const QVariant& train : map.value(quarro::key::Trains).toList())
        positioned += train.toMap().value(quarro::key::Positioned).toBool() ? 1 : 0;
    EXPECT_EQ(map.value(quarro::key::PositionedCount).toInt(), positioned);
    EXPECT_LE(positioned, trainCount);
    // The geometry is a packed array of SdkTrackNode records, so its byte length must be a whole
    // number of records. For example, three nodes give 3 * sizeof(SdkTrackNode) bytes, and a
    // truncated buffer fails.
    EXPECT_EQ(map.value(quarro::key::MapGeometry).toByteArray().size() %
                  static_cast<int>(sizeof(SdkTrackNode)),
              0);
    EXPECT_GE(map.value(quarro::key::CaptureMs).toLongLong(), 0);
}

// filtered is the number of tracks left after filtering, before paging, so it cannot exceed
// trackCount.
void expectPaging(const QVariantMap& map) {
    const int filtered = map.value(quarro::key::FilteredCount).toInt();
    const int page = map.value(quarro::key::Page).toInt();
    const int pages = map.value(quarro::key::Pages).toInt();
    EXPECT_GE(filtered, 0);
    EXPECT_LE(filtered, map.value(quarro::key::TrackCount).toInt());
    // Rounds up with a minimum of one page. For example, 0 tracks gives 1 page, 500 gives 1, 501
    // gives 2 and 1001 gives 3.
    EXPECT_EQ(pages, std::max(1, (filtered + tracksPerPage - 1) / tracksPerPage));
    EXPECT_GE(page, 0);
    // The page index is zero-based, so a valid page lies in [0, pages).
    EXPECT_LT(page, pages);
    // Every page but the last is full. For example, 1001 filtered tracks on page 2 gives min(500,
    // 1001 - 1000) = 1 track, and 0 tracks on page 0 gives 0.
    EXPECT_EQ(map.value(quarro::key::Tracks).toList().size(),
              std::min(tracksPerPage, filtered - tracksPerPage * page));
}

// The path length is held twice, as pathSize and as the length of mapPath, and the two must agree.
// A path flagged unavailable must also be empty.
void expectSelection(const QVariantMap& map) {
    const QVariantList path = map.value(quarro::key::MapPath).toList();
    EXPECT_EQ(map.value(quarro::key::PathSize).toUInt(), static_cast<unsigned>(path.size()));
    if (!map.value(quarro::key::PathAvailable).toBool()) {
        EXPECT_TRUE(path.isEmpty());
    }
    for (const QVariant& track : path) EXPECT_TRUE(isIdText(track));
    const QString selected = map.value(quarro::key::SelectedTrainId).toString();
    // With no selected train, the selected track and train name must be empty and reservations are
    // not flagged available. A selected ID must be in hexId form.
    if (selected.isEmpty()) {
        EXPECT_TRUE(map.value(quarro::key::SelectedTrackId).toString().isEmpty());
        EXPECT_TRUE(map.value(quarro::key::SelectedTrain).toString().isEmpty());
        EXPECT_FALSE(map.value(quarro::key::ReservationsAvailable).toBool());
    } else {
        EXPECT_TRUE(isIdText(selected));
    }
    // Reservations listed on the map belong only to the selected train. With nothing selected, any
    // listed span would need an empty train field.
    for (const QVariant& span : map.value(quarro::key::MapReservations).toList())
        EXPECT_EQ(span.toMap().value(quarro::key::Train).toString(), selected);
    // A map straight from the builder must not carry either stale flag.
    EXPECT_FALSE(map.value(quarro::key::PathStale).toBool());
    EXPECT_FALSE(map.value(quarro::key::UsageStale).toBool());
}

// Every positioned train is listed on its track's map when that track is on the page, and
// a track's map lists only positioned trains standing on it.
void expectTrainsOnTracks(const QVariantMap& map) {
    // Keyed by the ID text of each track on the page, holding that track's own train list, so the
    // second pass can find a train's track in one lookup.
    QHash<QString, QVariantList> trainsOnPage;
    for (const QVariant& track : map.value(quarro::key::Tracks).toList()) {
        const QVariantMap trackMap = track.toMap();
        EXPECT_TRUE(isIdText(trackMap.value(quarro::key::Id)));
        trainsOnPage.insert(trackMap.value(quarro::key::Id).toString(),
                            trackMap.value(quarro::key::Trains).toList());
        for (const QVariant& train : trackMap.value(quarro::key::Trains).toList()) {
            // A train listed under a track must be positioned and must name that same track. The
            // check compares QVariants, so the type must match as well as the text.
            EXPECT_TRUE(train.toMap().value(quarro::key::Positioned).toBool());
            EXPECT_EQ(train.toMap().value(quarro::key::Track), trackMap.value(quarro::key::Id));
        }
    }
    for (const QVariant& train : map.value(quarro::key::Trains).toList()) {
        const QVariantMap trainMap = train.toMap();
        EXPECT_TRUE(isIdText(trainMap.value(quarro::key::Id)));
        // An unpositioned train must show no track, even if its record carried one.
        if (!trainMap.value(quarro::key::Positioned).toBool()) {
            EXPECT_TRUE(trainMap.value(quarro::key::Track).toString().isEmpty());
            continue;
        }
        // Trains whose track is not on the current page are skipped. contains compares the
        // QVariant maps by value, so the copy under the track must equal the top-level train entry
        // in every field.
        const auto onPage = trainsOnPage.constFind(trainMap.value(quarro::key::Track).toString());
        if (onPage != trainsOnPage.constEnd()) {
            EXPECT_TRUE(onPage->contains(train))
                << "train " << trainMap.value(quarro::key::Id).toString().toStdString();
        }
    }
}

}  // namespace

// Written as literal text rather than key constants, so the checks pin the exact names the map
// carries. The list has 23 keys.
QStringList statusFormKeys() {
    return {"status",          "live",
            "tracks",          "trains",
            "stations",        "trackCount",
            "stationCount",    "trainCount",
            "signalCount",     "baliseCount",
            "mapPath",         "pathAvailable",
            "pathSize",        "pathStale",
            "mapReservations", "reservationsAvailable",
            "mapOccupations",  "occupationsAvailable",
            "usageStale",      "selectedTrainId",
            "selectedTrackId", "selectedTrain",
            "updated"};
}

// Ten keys. Together with the status form these make the 33 keys that expectTypes covers.
QStringList liveOnlyKeys() {
    return {"signalStateCount", "signalTextureCount", "page",        "pages",
            "filteredCount",    "viewRevision",       "mapGeometry", "mapSignals",
            "positionedCount",  "captureMs"};
}

// The key-set comparison runs first, but it is an EXPECT, so the type and value checks still run
// and report against a map with extra or missing keys.
void expectLiveDataMapInvariants(const QVariantMap& map) {
    const QStringList keys = map.keys();
    const QStringList expected = statusFormKeys() + liveOnlyKeys();
    // Turning both lists into sets makes the comparison independent of order. Any missing or extra
    // key fails.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              QSet<QString>(expected.begin(), expected.end()));
    EXPECT_TRUE(map.value(quarro::key::Live).toBool());
    expectTypes(map);
    expectCounts(map);
    expectPaging(map);
    expectSelection(map);
    expectTrainsOnTracks(map);
}
