#include "data_map_checks.h"

#include <HalvorneSDK.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <QVariantList>

#include <algorithm>

namespace {

constexpr int tracksPerPage = 500;

bool isIdText(const QVariant &value)
{
    static const QRegularExpression idPattern(QStringLiteral("^[0-9A-F]{16}$"));
    return value.typeId() == QMetaType::QString && idPattern.match(value.toString()).hasMatch();
}

void expectType(const QVariantMap &map, const char *key, QMetaType::Type type)
{
    EXPECT_EQ(map.value(QLatin1String(key)).typeId(), static_cast<int>(type)) << "key " << key;
}

void expectTypes(const QVariantMap &map)
{
    for (const char *key : {"status", "updated", "selectedTrainId", "selectedTrackId", "selectedTrain"})
        expectType(map, key, QMetaType::QString);
    for (const char *key : {"live", "pathAvailable", "pathStale", "reservationsAvailable", "occupationsAvailable",
                            "usageStale"})
        expectType(map, key, QMetaType::Bool);
    for (const char *key : {"trackCount", "stationCount", "trainCount", "signalCount", "baliseCount",
                            "signalStateCount", "signalTextureCount", "page", "pages", "filteredCount",
                            "positionedCount"})
        expectType(map, key, QMetaType::Int);
    for (const char *key : {"tracks", "trains", "stations", "mapSignals", "mapPath", "mapReservations",
                            "mapOccupations"})
        expectType(map, key, QMetaType::QVariantList);
    expectType(map, "pathSize", QMetaType::UInt);
    expectType(map, "viewRevision", QMetaType::ULongLong);
    expectType(map, "captureMs", QMetaType::LongLong);
    expectType(map, "mapGeometry", QMetaType::QByteArray);
}

void expectCounts(const QVariantMap &map)
{
    const int signalCount = map.value("signalCount").toInt();
    const int trainCount = map.value("trainCount").toInt();
    EXPECT_EQ(trainCount, map.value("trains").toList().size());
    EXPECT_EQ(map.value("stationCount").toInt(), map.value("stations").toList().size());
    EXPECT_EQ(signalCount, map.value("mapSignals").toList().size());
    for (const char *key : {"baliseCount", "signalStateCount", "signalTextureCount"}) {
        EXPECT_GE(map.value(key).toInt(), 0) << key;
        EXPECT_LE(map.value(key).toInt(), signalCount) << key;
    }
    int positioned = 0;
    for (const QVariant &train : map.value("trains").toList())
        positioned += train.toMap().value("positioned").toBool() ? 1 : 0;
    EXPECT_EQ(map.value("positionedCount").toInt(), positioned);
    EXPECT_LE(positioned, trainCount);
    EXPECT_EQ(map.value("mapGeometry").toByteArray().size() % static_cast<int>(sizeof(SdkTrackNode)), 0);
    EXPECT_GE(map.value("captureMs").toLongLong(), 0);
}

void expectPaging(const QVariantMap &map)
{
    const int filtered = map.value("filteredCount").toInt();
    const int page = map.value("page").toInt();
    const int pages = map.value("pages").toInt();
    EXPECT_GE(filtered, 0);
    EXPECT_LE(filtered, map.value("trackCount").toInt());
    EXPECT_EQ(pages, std::max(1, (filtered + tracksPerPage - 1) / tracksPerPage));
    EXPECT_GE(page, 0);
    EXPECT_LT(page, pages);
    EXPECT_EQ(map.value("tracks").toList().size(), std::min(tracksPerPage, filtered - tracksPerPage * page));
}

void expectSelection(const QVariantMap &map)
{
    const QVariantList path = map.value("mapPath").toList();
    EXPECT_EQ(map.value("pathSize").toUInt(), static_cast<unsigned>(path.size()));
    if (!map.value("pathAvailable").toBool()) {
        EXPECT_TRUE(path.isEmpty());
    }
    for (const QVariant &track : path)
        EXPECT_TRUE(isIdText(track));
    const QString selected = map.value("selectedTrainId").toString();
    if (selected.isEmpty()) {
        EXPECT_TRUE(map.value("selectedTrackId").toString().isEmpty());
        EXPECT_TRUE(map.value("selectedTrain").toString().isEmpty());
        EXPECT_FALSE(map.value("reservationsAvailable").toBool());
    } else {
        EXPECT_TRUE(isIdText(selected));
    }
    for (const QVariant &span : map.value("mapReservations").toList())
        EXPECT_EQ(span.toMap().value("train").toString(), selected);
    EXPECT_FALSE(map.value("pathStale").toBool());
    EXPECT_FALSE(map.value("usageStale").toBool());
}

// Every positioned train is listed on its track's map when that track is on the page, and
// a track's map lists only positioned trains standing on it.
void expectTrainsOnTracks(const QVariantMap &map)
{
    QHash<QString, QVariantList> trainsOnPage;
    for (const QVariant &track : map.value("tracks").toList()) {
        const QVariantMap trackMap = track.toMap();
        EXPECT_TRUE(isIdText(trackMap.value("id")));
        trainsOnPage.insert(trackMap.value("id").toString(), trackMap.value("trains").toList());
        for (const QVariant &train : trackMap.value("trains").toList()) {
            EXPECT_TRUE(train.toMap().value("positioned").toBool());
            EXPECT_EQ(train.toMap().value("track"), trackMap.value("id"));
        }
    }
    for (const QVariant &train : map.value("trains").toList()) {
        const QVariantMap trainMap = train.toMap();
        EXPECT_TRUE(isIdText(trainMap.value("id")));
        if (!trainMap.value("positioned").toBool()) {
            EXPECT_TRUE(trainMap.value("track").toString().isEmpty());
            continue;
        }
        const auto onPage = trainsOnPage.constFind(trainMap.value("track").toString());
        if (onPage != trainsOnPage.constEnd()) {
            EXPECT_TRUE(onPage->contains(train)) << "train " << trainMap.value("id").toString().toStdString();
        }
    }
}

} // namespace

QStringList statusFormKeys()
{
    return {"status", "live", "tracks", "trains", "stations", "trackCount", "stationCount", "trainCount",
            "signalCount", "baliseCount", "mapPath", "pathAvailable", "pathSize", "pathStale", "mapReservations",
            "reservationsAvailable", "mapOccupations", "occupationsAvailable", "usageStale", "selectedTrainId",
            "selectedTrackId", "selectedTrain", "updated"};
}

QStringList liveOnlyKeys()
{
    return {"signalStateCount", "signalTextureCount", "page", "pages", "filteredCount", "viewRevision",
            "mapGeometry", "mapSignals", "positionedCount", "captureMs"};
}

void expectLiveDataMapInvariants(const QVariantMap &map)
{
    const QStringList keys = map.keys();
    const QStringList expected = statusFormKeys() + liveOnlyKeys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(expected.begin(), expected.end()));
    EXPECT_TRUE(map.value("live").toBool());
    expectTypes(map);
    expectCounts(map);
    expectPaging(map);
    expectSelection(map);
    expectTrainsOnTracks(map);
}
