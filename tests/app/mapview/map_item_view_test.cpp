#include "pipeline/data_map_keys.h"
#include "map_fixtures.h"
#include "map_item_probe.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace quarro {

namespace {

const QSizeF standardSize{400, 300};

// Three tracks in a row; the middle one is also a junction of nothing but shows links.
std::vector<SdkTrackNode> smallNetwork() {
    return {{1, 2, 0, -100, 50}, {2, 1, 3, 0, 0}, {3, 2, 0, 120, -40}};
}

struct ViewState {
    double centerX;
    double centerY;
    double scale;
};

ViewState viewOf(MapItem& item) {
    const MapItemProbe probe(item);
    return {probe.centerX(), probe.centerY(), probe.viewScale()};
}

// The world point (view frame) that an item point shows.
QPointF worldUnder(MapItem& item, QPointF itemPoint) {
    const ViewState view = viewOf(item);
    return {view.centerX + (itemPoint.x() - item.width() / 2) / view.scale,
            view.centerY + (itemPoint.y() - item.height() / 2) / view.scale};
}

TEST(MapItemGeometry, EightyFiveBytesGiveTwoRecordsAndTheTailStillCounts) {
    auto item = makeItem(standardSize);
    QByteArray bytes = encodeNodes(smallNetwork()).left(80) + QByteArray("abcde");
    QVariantMap data{{quarro::key::MapGeometry, bytes}};
    item->setSnapshotData(data);
    MapItemProbe probe(*item);
    ASSERT_EQ(probe.trackNodes().size(), 2u);
    render(*item);
    ASSERT_FALSE(probe.layerDirty());

    bytes.replace(80, 5, "vwxyz");
    data[quarro::key::MapGeometry] = bytes;
    item->setSnapshotData(data);
    EXPECT_TRUE(probe.layerDirty()) << "a changed tail must count as new geometry";
    EXPECT_EQ(probe.trackNodes().size(), 2u);
}

TEST(MapItemGeometry, SameMapTwiceDecodesOnceButNotifiesTwice) {
    auto item = makeItem(standardSize);
    QSignalSpy changed(item.get(), &MapItem::dataChanged);
    const QVariantMap data = liveData(smallNetwork());
    item->setSnapshotData(data);
    render(*item);
    const MapItemProbe probe(*item);
    const qint64 layerKey = probe.staticLayer().cacheKey();

    item->setSnapshotData(data);
    EXPECT_FALSE(probe.layerDirty());
    EXPECT_EQ(changed.count(), 2);
    render(*item);
    EXPECT_EQ(probe.staticLayer().cacheKey(), layerKey) << "the cached layer was rebuilt";
}

TEST(MapItemGeometry, DuplicateIdReachesTheFirstRecordOnly) {
    auto item = makeItem(standardSize);
    item->setSnapshotData(liveData({{4, 0, 0, 1, 1}, {5, 4, 0, 2, 2}, {4, 5, 0, 3, 3}}));
    const MapItemProbe probe(*item);
    ASSERT_EQ(probe.trackNodes().size(), 3u);
    EXPECT_EQ(probe.nodeIndex().at(4), 0u);
    EXPECT_EQ(probe.trackNodes()[2].x, 3.0);
    EXPECT_EQ(probe.nodeDegree(), (std::vector<std::uint32_t>{1, 2, 1}));
}

TEST(MapItemGeometry, StatusMapEmptiesTheNetworkAndKeepsTheView) {
    auto item = makeItem(standardSize);
    item->setSnapshotData(liveData(smallNetwork()));
    const ViewState before = viewOf(*item);
    item->setSnapshotData(
        {{quarro::key::Live, false}, {quarro::key::Status, QStringLiteral("Déconnecté")}});
    const MapItemProbe probe(*item);
    EXPECT_TRUE(probe.trackNodes().empty());
    EXPECT_TRUE(probe.nodeIndex().empty());
    EXPECT_TRUE(probe.layerDirty());
    const ViewState after = viewOf(*item);
    EXPECT_EQ(after.centerX, before.centerX);
    EXPECT_EQ(after.centerY, before.centerY);
    EXPECT_EQ(after.scale, before.scale);
}

TEST(MapItemGeometry, OnlyTheFirstNetworkIsFittedAutomatically) {
    auto item = makeItem(standardSize);
    item->setSnapshotData(liveData({{1, 0, 0, 0, 0}}));
    const ViewState first = viewOf(*item);
    item->setSnapshotData(liveData({{1, 0, 0, 5000, 5000}, {2, 0, 0, -5000, 0}}));
    const ViewState second = viewOf(*item);
    EXPECT_EQ(second.centerX, first.centerX);
    EXPECT_EQ(second.scale, first.scale);
}

struct FitCase {
    const char* name;
    QSizeF size;
    std::vector<SdkTrackNode> nodes;
    double centerX;
    double centerY;
    double scale;
};

TEST(MapItemView, FitCentresAndScalesTheNetwork) {
    const FitCase cases[] = {
        {"single record", {400, 300}, {{1, 0, 0, 30, 40}}, 30, -40, 210},
        {"item 80 pixels high", {400, 80}, {{1, 0, 0, 30, 40}}, 30, -40, 1e-7},
        {"width limits", {450, 290}, {{1, 0, 0, 0, 0}, {2, 0, 0, 200, 50}}, 100, -25, 2},
        {"height limits", {250, 890}, {{1, 0, 0, -10, 20}, {2, 0, 0, 10, -20}}, 0, 0, 10},
        {"extents under one unit count as one",
         {450, 290},
         {{1, 0, 0, 0, 0}, {2, 0, 0, 0.5, 1}},
         0.25,
         -0.5,
         200},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = makeItem(c.size);
        item->setSnapshotData(liveData(c.nodes));
        MapItemProbe probe(*item);
        probe.setView(1e6, -1e6, 123);
        item->fit();
        EXPECT_DOUBLE_EQ(probe.centerX(), c.centerX);
        EXPECT_DOUBLE_EQ(probe.centerY(), c.centerY);
        EXPECT_DOUBLE_EQ(probe.viewScale(), c.scale);
        EXPECT_TRUE(probe.viewFitted());
    }
}

TEST(MapItemView, FitWithoutNodesOrSizeChangesNothing) {
    struct Case {
        const char* name;
        QSizeF size;
        std::vector<SdkTrackNode> nodes;
    };
    const Case cases[] = {
        {"no nodes", {400, 300}, {}},
        {"width 0", {0, 300}, smallNetwork()},
        {"height under one pixel", {400, 0.5}, smallNetwork()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = makeItem(c.size);
        item->setSnapshotData(liveData(c.nodes));
        item->fit();
        const MapItemProbe probe(*item);
        EXPECT_FALSE(probe.viewFitted());
        EXPECT_EQ(probe.centerX(), 0.0);
        EXPECT_EQ(probe.centerY(), 0.0);
        EXPECT_EQ(probe.viewScale(), 1.0);
    }
}

TEST(MapItemView, FirstRealSizeFitsTheNetwork) {
    auto item = makeItem({0, 0});
    item->setSnapshotData(liveData({{1, 0, 0, 30, 40}}));
    const MapItemProbe probe(*item);
    ASSERT_FALSE(probe.viewFitted());
    item->setSize({400, 300});
    EXPECT_TRUE(probe.viewFitted());
    EXPECT_DOUBLE_EQ(probe.viewScale(), 210);
    EXPECT_DOUBLE_EQ(probe.centerX(), 30);
    EXPECT_DOUBLE_EQ(probe.centerY(), -40);
}

TEST(MapItemView, ZoomKeepsThePointUnderTheCursor) {
    struct Case {
        const char* name;
        double startScale;
        double factor;
        QPointF cursor;
        double scale;
    };
    const Case cases[] = {
        {"doubling", 1, 2, {100, 50}, 2},
        {"clamped at the top", 30, 2, {330, 40}, 50},
        {"factor zero", 0.1, 0, {10, 290}, 1e-7},
        {"negative factor", 0.1, -3, {200, 150}, 1e-7},
        {"already smallest", 1e-7, 0.5, {0, 0}, 1e-7},
        {"halving", 0.5, 0.5, {399, 299}, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = makeItem(standardSize);
        MapItemProbe probe(*item);
        probe.setView(10, -5, c.startScale);
        const QPointF before = worldUnder(*item, c.cursor);
        item->zoomAt(c.factor, c.cursor.x(), c.cursor.y());
        EXPECT_DOUBLE_EQ(probe.viewScale(), c.scale);
        const QPointF after = worldUnder(*item, c.cursor);
        const double tolerance = 1e-9 * (1 + std::abs(before.x()) + std::abs(before.y()));
        EXPECT_NEAR(after.x(), before.x(), tolerance);
        EXPECT_NEAR(after.y(), before.y(), tolerance);
    }
}

TEST(MapItemView, NonFiniteInputLeavesTheViewUsable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(MapItem&)> operation;
        double scale;
    };
    const Case cases[] = {
        {"drag by NaN", [&](MapItem& m) { m.moveView(nan, 1); }, 2},
        {"drag by infinity", [&](MapItem& m) { m.moveView(1, -infinity); }, 2},
        {"zoom by NaN", [&](MapItem& m) { m.zoomAt(nan, 10, 10); }, 2},
        {"zoom at a NaN point", [&](MapItem& m) { m.zoomAt(2, 10, nan); }, 2},
        {"zoom at an infinite point", [&](MapItem& m) { m.zoomAt(2, infinity, 10); }, 2},
        {"infinite factor is clamped", [&](MapItem& m) { m.zoomAt(infinity, 200, 150); }, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = makeItem(standardSize);
        MapItemProbe probe(*item);
        probe.setView(10, -5, 2);
        c.operation(*item);
        EXPECT_EQ(probe.centerX(), 10.0);
        EXPECT_EQ(probe.centerY(), -5.0);
        EXPECT_EQ(probe.viewScale(), c.scale);
    }
}

TEST(MapItemView, DragMovesTheContentWithTheCursor) {
    auto item = makeItem(standardSize);
    item->setSnapshotData(liveData(smallNetwork()));
    MapItemProbe probe(*item);
    probe.setView(10, -5, 2);
    const SdkTrackNode node = probe.trackNodes().front();
    const QPointF before = probe.toScreen(node);
    item->moveView(10, -20);
    EXPECT_DOUBLE_EQ(probe.centerX(), 5);
    EXPECT_DOUBLE_EQ(probe.centerY(), 5);
    const QPointF after = probe.toScreen(node);
    EXPECT_DOUBLE_EQ(after.x() - before.x(), 10);
    EXPECT_DOUBLE_EQ(after.y() - before.y(), -20);
}

TEST(MapItemView, FocusTrainCentresOnTheSelectedTrack) {
    struct Case {
        const char* name;
        QSizeF size;
        QVariant selectedTrack;
        bool moves;
        double scale;
    };
    const Case cases[] = {
        {"wide item", {600, 300}, idText(7), true, 0.1},
        {"small item takes the floor", {100, 100}, idText(7), true, 0.05},
        {"large item", {9000, 6000}, idText(7), true, 2},
        {"lower-case id", {600, 300}, idText(7).toLower(), true, 0.1},
        {"no selected track", {600, 300}, QString(), false, 0},
        {"track without a node", {600, 300}, idText(8), false, 0},
        {"text that is not an id", {600, 300}, QStringLiteral("voie"), false, 0},
        {"key missing", {600, 300}, QVariant(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = makeItem(c.size);
        QVariantMap data = liveData({{7, 0, 0, 300, 200}, {9, 0, 0, 0, 0}});
        if (c.selectedTrack.isValid()) data[quarro::key::SelectedTrackId] = c.selectedTrack;
        item->setSnapshotData(data);
        MapItemProbe probe(*item);
        probe.setView(-1, -2, 3);
        item->focusTrain();
        if (c.moves) {
            EXPECT_DOUBLE_EQ(probe.centerX(), 300);
            EXPECT_DOUBLE_EQ(probe.centerY(), -200);
            EXPECT_DOUBLE_EQ(probe.viewScale(), c.scale);
        } else {
            EXPECT_EQ(probe.centerX(), -1.0);
            EXPECT_EQ(probe.centerY(), -2.0);
            EXPECT_EQ(probe.viewScale(), 3.0);
        }
    }
}

TEST(MapItemHitTest, RadiusOfTenPixelsIncludesTheBoundary) {
    struct Case {
        const char* name;
        QPointF offset;
        bool hit;
    };
    const Case cases[] = {
        {"on the point", {0, 0}, true},
        {"exactly 10 to the right", {10, 0}, true},
        {"exactly 10 on a diagonal", {-6, 8}, true},
        {"10.01 to the right", {10.01, 0}, false},
        {"10.01 above", {0, -10.01}, false},
    };
    const QSizeF size{200, 200};
    const QPointF point{100.5, 100.5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = makeItem(size);
        MapItemProbe(*item).setView(0, 0, 1);
        QVariantMap data = liveData({nodeAt(1, point, size)});
        data[quarro::key::Trains] =
            QVariantList{trainEntry(idText(0x5000000010000), QStringLiteral("IC 1"), 1, 0.5)};
        item->setSnapshotData(data);
        const QVariantList hits =
            item->trainsAt(point.x() + c.offset.x(), point.y() + c.offset.y());
        EXPECT_EQ(hits.size(), c.hit ? 1 : 0);
    }
}

TEST(MapItemHitTest, NearestFirstAndTiesInListOrder) {
    const QSizeF size{200, 200};
    auto item = makeItem(size);
    MapItemProbe(*item).setView(0, 0, 1);
    QVariantMap near = trainEntry(idText(0xD), QStringLiteral("D"), 2, 0.9);
    near[quarro::key::Speed] = 88.2;
    const QVariantList trains{
        trainEntry(idText(0xA), QStringLiteral("A"), 1, 0.1),
        trainEntry(idText(0xB), QStringLiteral("B"), 1, 0.1, false),
        trainEntry(idText(0xC), QStringLiteral("C"), 99, 0.1),
        near,
        trainEntry(idText(0xE), QStringLiteral("E"), 1, 0.7),
        trainEntry(idText(0xF), QStringLiteral("F"), 3, 0.7),
    };
    QVariantMap data = liveData({nodeAt(1, {100.5, 100.5}, size), nodeAt(2, {104.5, 100.5}, size),
                                 nodeAt(3, {180.5, 100.5}, size)});
    data[quarro::key::Trains] = trains;
    item->setSnapshotData(data);

    const QVariantList hits = item->trainsAt(103.5, 100.5);
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0], QVariant(near)) << "the whole train map comes back unchanged";
    EXPECT_EQ(hits[1], trains[0]);
    EXPECT_EQ(hits[2], trains[4]);
    EXPECT_TRUE(item->trainsAt(50, 50).isEmpty());
}

TEST(MapItemProperties, SignalSizeIsClampedAndIgnoresNonFiniteValues) {
    struct Case {
        const char* name;
        double written;
        double stored;
        bool notifies;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"below the range", 10, 24, true},
        {"above the range", 120, 96, true},
        {"inside the range", 30.5, 30.5, true},
        {"lower bound", 24, 24, true},
        {"NaN", nan, 64, false},
        {"infinity", infinity, 64, false},
        {"minus infinity", -infinity, 64, false},
        {"current value", 64, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = makeItem(standardSize);
        QSignalSpy changed(item.get(), &MapItem::dataChanged);
        item->setProperty("signalSize", c.written);
        EXPECT_EQ(item->property("signalSize").toDouble(), c.stored);
        EXPECT_EQ(changed.count(), c.notifies ? 1 : 0);
    }
}

TEST(MapItemProperties, ClampedValueEqualToTheStoredOneIsIgnored) {
    auto item = makeItem(standardSize);
    item->setSignalSize(96);
    QSignalSpy changed(item.get(), &MapItem::dataChanged);
    item->setSignalSize(500);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(item->property("signalSize").toDouble(), 96.0);
}

TEST(MapItemProperties, ShowCalculatedPathNotifiesOnlyOnChange) {
    auto item = makeItem(standardSize);
    QSignalSpy changed(item.get(), &MapItem::dataChanged);
    item->setProperty("showCalculatedPath", false);
    EXPECT_EQ(changed.count(), 0);
    item->setProperty("showCalculatedPath", true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(item->property("showCalculatedPath").toBool());
}

TEST(MapItemProperties, SnapshotDataReadsBackTheStoredMap) {
    auto item = makeItem(standardSize);
    QVariantMap data = liveData(smallNetwork());
    data[quarro::key::Status] = QStringLiteral("Connecté · PID 42");
    item->setProperty("snapshotData", data);
    EXPECT_EQ(item->property("snapshotData").toMap(), data);
}

struct OperationCase {
    const char* name;
    std::function<void(MapItem&)> operation;
    bool layerDirty;
    int notifications;
    bool viewMoves;
};

TEST(MapItemOperations, EachOperationInvalidatesAndNotifiesAsDocumented) {
    const QVariantMap data = [] {
        QVariantMap map = liveData(smallNetwork());
        map[quarro::key::SelectedTrackId] = idText(3);
        return map;
    }();
    const OperationCase cases[] = {
        {"same data again", [&](MapItem& m) { m.setSnapshotData(data); }, false, 1, false},
        {"new geometry",
         [&](MapItem& m) {
             QVariantMap changed = data;
             changed[quarro::key::MapGeometry] = encodeNodes({{1, 0, 0, 0, 0}});
             m.setSnapshotData(changed);
         },
         true, 1, false},
        {"show the path", [](MapItem& m) { m.setShowCalculatedPath(true); }, false, 1, false},
        {"signal size", [](MapItem& m) { m.setSignalSize(40); }, false, 1, false},
        {"fit", [](MapItem& m) { m.fit(); }, true, 0, false},
        {"drag", [](MapItem& m) { m.moveView(12, 3); }, true, 0, true},
        {"zoom", [](MapItem& m) { m.zoomAt(1.5, 10, 10); }, true, 0, true},
        {"focus", [](MapItem& m) { m.focusTrain(); }, true, 0, true},
        {"resize",
         [](MapItem& m) {
             m.setSize({500, 320});
         },
         true, 0, false},
        {"hit test", [](MapItem& m) { m.trainsAt(1, 1); }, false, 0, false},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = makeItem(standardSize);
        item->setSnapshotData(data);
        render(*item);
        const ViewState before = viewOf(*item);
        QSignalSpy changed(item.get(), &MapItem::dataChanged);
        c.operation(*item);
        const MapItemProbe probe(*item);
        EXPECT_EQ(probe.layerDirty(), c.layerDirty);
        EXPECT_EQ(changed.count(), c.notifications);
        const ViewState after = viewOf(*item);
        const bool moved = after.centerX != before.centerX || after.centerY != before.centerY ||
                           after.scale != before.scale;
        EXPECT_EQ(moved, c.viewMoves);
    }
}

}  // namespace

}  // namespace quarro
