/*
 * Paints MapItems into images and checks what their pixels show. It covers links between node
 * points, junction dots above a scale threshold, path points, reservation circles and occupation
 * squares, train marks and labels, and overlays near the item's edges. It also covers reuse of the
 * cached static layer and an item less than a pixel wide. itemShowing sets a view centred on the
 * world origin at a given scale and hands over snapshot data; render paints the item. expectPixels
 * reads each pixel through nearestColor, so antialiased edges still count as their mark.
 */
#include "pipeline/data_map_keys.h"
#include "map_fixtures.h"
#include "map_item_probe.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPicture>

#include <gtest/gtest.h>

#include <functional>

namespace quarro {

namespace {

// An odd size puts the world origin at a pixel centre for every scale.
const QSizeF oddSize{201, 201};
// The world origin is drawn here, inside pixel (100, 100).
const QPointF middle{100.5, 100.5};

struct PixelExpectation {
    QPoint pixel;
    QColor color;
};

void expectPixels(const QImage& image, const std::vector<PixelExpectation>& expectations) {
    for (const PixelExpectation& e : expectations) {
        // Compared as #rrggbb names, so a failure prints readable colours.
        EXPECT_EQ(nearestColor(image, e.pixel).name(), e.color.name())
            << "at " << e.pixel.x() << "," << e.pixel.y();
    }
}

// The view sits at the world origin, which matches what nodeAt assumes at scale 1.
std::unique_ptr<MapItem> itemShowing(const QVariantMap& data, double scale = 1) {
    auto item = makeItem(oddSize);
    MapItemProbe(*item).setView(0, 0, scale);
    item->setSnapshotData(data);
    return item;
}

TEST(MapItemPaint, LinksAreDrawnBetweenTheirTwoPoints) {
    struct Case {
        const char* name;
        std::vector<SdkTrackNode> nodes;
        std::vector<PixelExpectation> pixels;
    };
    // The cases cover a link named from one end, one named only from the far end, one whose ends
    // both lie outside the item, and one to an id with no node. The last draws nothing, not even
    // node 1's point.
    const Case cases[] = {
        {"horizontal link",
         {nodeAt(1, {40.5, 100.5}, oddSize, 2), nodeAt(2, {160.5, 100.5}, oddSize)},
         {{{100, 100}, palette::link},
          {{100, 97}, palette::background},
          {{30, 100}, palette::background}}},
        {"vertical link named from the far side only",
         {nodeAt(1, {60.5, 20.5}, oddSize), nodeAt(2, {60.5, 180.5}, oddSize, 0, 1)},
         {{{60, 100}, palette::link}, {{63, 100}, palette::background}}},
        {"both ends outside the item",
         {nodeAt(1, {-300.5, 50.5}, oddSize, 2), nodeAt(2, {500.5, 50.5}, oddSize, 1)},
         {{{0, 50}, palette::link}, {{200, 50}, palette::link}}},
        {"link to a track without a record",
         {nodeAt(1, {40.5, 100.5}, oddSize, 3)},
         {{{40, 100}, palette::background}, {{100, 100}, palette::background}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = itemShowing(liveData(c.nodes));
        expectPixels(render(*item), c.pixels);
    }
}

TEST(MapItemPaint, JunctionDotsAppearAboveTheThreshold) {
    struct Case {
        const char* name;
        double scale;
        int linksIn;
        QColor centre;
        QColor ring;
    };
    // A dot shows as a background centre with a junction ring 3 pixels out. Scale 0.05 is at the
    // threshold and draws no dot, 0.06 is above it, and a node with only two links never gets one.
    const Case cases[] = {
        {"three links above the threshold", 0.06, 3, palette::background, palette::junction},
        {"three links at the threshold", 0.05, 3, palette::link, palette::background},
        {"three links at scale 1", 1, 3, palette::background, palette::junction},
        {"two links", 1, 2, palette::link, palette::background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The junction names none of its neighbours; they all name it.
        std::vector<SdkTrackNode> nodes{
            {10, 0, 0, 0, 0}, {11, 10, 0, 0, 1000}, {12, 0, 10, -1000, 0}};
        if (c.linksIn == 3) nodes.push_back({13, 10, 0, 0, -1000});
        auto item = itemShowing(liveData(nodes), c.scale);
        expectPixels(render(*item), {{{100, 100}, c.centre}, {{103, 100}, c.ring}});
    }
}

QVariantMap pathData(bool live, bool available, bool stale) {
    // Node 1 sits at (60.5, 60.5). The path names it and also id 404, which has no node, and the
    // three flags are then set as given.
    QVariantMap data = liveData({nodeAt(1, {60.5, 60.5}, oddSize)});
    data[quarro::key::Live] = live;
    data[quarro::key::MapPath] = QStringList{idText(1), idText(404)};
    data[quarro::key::PathAvailable] = available;
    data[quarro::key::PathStale] = stale;
    return data;
}

TEST(MapItemPaint, PathPointsOnlyForALiveFreshShownPath) {
    struct Case {
        const char* name;
        bool show;
        QVariantMap data;
        bool drawn;
    };
    const Case cases[] = {
        {"shown", true, pathData(true, true, false), true},
        {"switched off", false, pathData(true, true, false), false},
        {"stale", true, pathData(true, true, true), false},
        {"not live", true, pathData(false, true, false), false},
        {"not available", true, pathData(true, false, false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = itemShowing(c.data);
        item->setShowCalculatedPath(c.show);
        // The node pixel and its diagonal neighbour show whether the point was drawn; 3 pixels
        // right must stay background, which bounds the point's size.
        const QColor point = c.drawn ? palette::path : palette::background;
        expectPixels(render(*item),
                     {{{60, 60}, point}, {{61, 61}, point}, {{63, 60}, palette::background}});
    }
}

QVariantMap usageData(const QString& listKey, const QString& availableKey) {
    // One node at the middle, with a span on track 1 and one on track 404, which has no node.
    QVariantMap data = liveData({nodeAt(1, middle, oddSize)});
    data[listKey] = QVariantList{spanEntry(5, 1), spanEntry(5, 404)};
    data[availableKey] = true;
    return data;
}

TEST(MapItemPaint, ReservationsAreCirclesAndOccupationsSquares) {
    const QString reservations = quarro::key::MapReservations;
    const QString reservationsAvailable = quarro::key::ReservationsAvailable;
    const QString occupations = quarro::key::MapOccupations;
    const QString occupationsAvailable = quarro::key::OccupationsAvailable;
    // A pixel on the circle 7 right of the centre and one at the square's corner 4 right and 4
    // down; in the drawn cases each of the two shows only one of the shapes.
    const QPoint onCircle{107, 100};
    const QPoint squareCorner{104, 104};
    struct Case {
        const char* name;
        QVariantMap data;
        QColor atCircle;
        QColor atCorner;
    };
    // Stale usage, data that is not live and an unavailable list must each draw no shape.
    QVariantMap staleReservations = usageData(reservations, reservationsAvailable);
    staleReservations[quarro::key::UsageStale] = true;
    QVariantMap staleOccupations = usageData(occupations, occupationsAvailable);
    staleOccupations[quarro::key::UsageStale] = true;
    QVariantMap deadOccupations = usageData(occupations, occupationsAvailable);
    deadOccupations[quarro::key::Live] = false;
    QVariantMap unavailable = usageData(reservations, reservationsAvailable);
    unavailable[reservationsAvailable] = false;
    const Case cases[] = {
        {"reservation", usageData(reservations, reservationsAvailable), palette::reservation,
         palette::background},
        {"occupation", usageData(occupations, occupationsAvailable), palette::background,
         palette::occupation},
        {"stale reservations", staleReservations, palette::background, palette::background},
        {"stale occupations", staleOccupations, palette::background, palette::background},
        {"occupations of a status map", deadOccupations, palette::background, palette::background},
        {"reservations not available", unavailable, palette::background, palette::background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = itemShowing(c.data);
        expectPixels(render(*item), {{onCircle, c.atCircle}, {squareCorner, c.atCorner}});
    }
}

QVariantMap trainData(const QString& selected, double fraction = 0.5) {
    // Track 1's only node sits at the middle and has no links, so the train mark is expected at
    // the centre and its label next to it.
    QVariantMap data = liveData({nodeAt(1, middle, oddSize)});
    data[quarro::key::Trains] =
        QVariantList{trainEntry(idText(0x51), QStringLiteral("TER 12"), 1, fraction)};
    data[quarro::key::SelectedTrainId] = selected;
    return data;
}

TEST(MapItemPaint, SelectedTrainIsLargerAndYellow) {
    struct Case {
        const char* name;
        QString selected;
        QColor centre;
        QColor fourPixelsRight;
    };
    // Only a selected train's larger mark reaches 4 pixels right of the centre.
    const Case cases[] = {
        {"selected", idText(0x51), palette::selectedTrain, palette::selectedTrain},
        {"another train selected", idText(0x52), palette::train, palette::background},
        {"nothing selected", QString(), palette::train, palette::background},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = itemShowing(trainData(c.selected));
        expectPixels(render(*item), {{{100, 100}, c.centre}, {{104, 100}, c.fourPixelsRight}});
    }
}

TEST(MapItemPaint, LabelShowsNameAndPercentWithOneDecimal) {
    struct Case {
        double fraction;
        const char* expected;
    };
    // One decimal, rounded: 0.12345 gives 12.3%, and the ends give 100.0% and 0.0%.
    const Case cases[] = {{0.12345, "TER 12 · 12.3%"},
                          {0.375, "TER 12 · 37.5%"},
                          {1, "TER 12 · 100.0%"},
                          {0, "TER 12 · 0.0%"}};
    // The label area starts right of the mark, around a baseline at the middle plus (7, 14), that
    // is (107.5, 114.5).
    const QRect labelArea(106, 102, 95, 16);
    const QFont labelFont(QStringLiteral("Segoe UI"), 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto item = itemShowing(trainData(QString(), c.fraction));
        const QImage shown = render(*item).copy(labelArea);
        const QImage expected =
            textOnBackground(oddSize.toSize(), middle + QPointF(7, 14),
                             QString::fromUtf8(c.expected), palette::label, &labelFont)
                .copy(labelArea);
        // Exact equality: the label must match the reference text drawn the same way, pixel for
        // pixel.
        EXPECT_EQ(shown, expected);
    }
}

TEST(MapItemPaint, LabelsDependOnScaleExceptForTheSelectedTrain) {
    struct Case {
        const char* name;
        double scale;
        bool selected;
        bool labelled;
    };
    // The threshold is exclusive: 0.025 gives no label and 0.0251 does, while a selected train is
    // labelled even at 1e-6.
    const Case cases[] = {
        {"at the threshold", 0.025, false, false},
        {"just above it", 0.0251, false, true},
        {"selected at the threshold", 0.025, true, true},
        {"selected far out", 1e-6, true, true},
    };
    const QRect labelArea(106, 102, 95, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = itemShowing(trainData(c.selected ? idText(0x51) : QString()), c.scale);
        const int labelPixels = countNear(render(*item), labelArea, palette::label);
        EXPECT_EQ(labelPixels > 0, c.labelled) << labelPixels;
    }
}

// Bounds of everything one paint draws; the static layer alone covers exactly the item.
QRectF paintedBounds(MapItem& item) {
    // A QPicture records drawing commands instead of pixels, so its bounds include drawing past
    // the item's edges that an image would clip.
    QPicture picture;
    QPainter painter(&picture);
    item.paint(&painter);
    painter.end();
    return picture.boundingRect();
}

TEST(MapItemPaint, OverlaysWithinTwentyPixelsOfTheItemAreDrawn) {
    const QSizeF size{200, 200};
    const std::function<void(QVariantMap&)> overlays[] = {
        [](QVariantMap& d) {
            d[quarro::key::Trains] =
                QVariantList{trainEntry(idText(0x51), QStringLiteral("T"), 1, 0)};
        },
        [](QVariantMap& d) {
            d[quarro::key::MapOccupations] = QVariantList{spanEntry(0x51, 1)};
            d[quarro::key::OccupationsAvailable] = true;
        },
        [](QVariantMap& d) {
            d[quarro::key::MapSignals] = QVariantList{
                QVariantMap{{quarro::key::Track, idText(1)}, {quarro::key::Balise, true}}};
        },
    };
    struct Case {
        const char* name;
        QPointF point;
        bool drawn;
    };
    // A node 19 pixels past any edge still has its overlay drawn; 20 pixels past, it does not, so
    // the bounds stay exactly the item's.
    const Case cases[] = {
        {"19 left", {-19, 100}, true},  {"20 left", {-20, 100}, false},
        {"19 above", {100, -19}, true}, {"20 above", {100, -20}, false},
        {"19 right", {219, 100}, true}, {"20 right", {220, 100}, false},
        {"19 below", {100, 219}, true}, {"20 below", {100, 220}, false},
    };
    for (std::size_t overlay = 0; overlay < std::size(overlays); ++overlay) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "overlay " << overlay << ", " << c.name);
            auto item = makeItem(size);
            MapItemProbe(*item).setView(0, 0, 1);
            // The node sits at the case's point in item coordinates, past the item for every case.
            QVariantMap data = liveData({nodeAt(1, c.point, size)});
            overlays[overlay](data);
            item->setSnapshotData(data);
            const QRectF bounds = paintedBounds(*item);
            EXPECT_EQ(bounds != QRectF(QPointF(0, 0), size), c.drawn)
                << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x"
                << bounds.height();
        }
    }
}

TEST(MapItemPaint, NewFramesReuseTheStaticLayerUntilTheViewChanges) {
    auto item = itemShowing(trainData(QString()));
    const MapItemProbe probe(*item);
    // The layer is marked dirty until the first paint builds it.
    EXPECT_TRUE(probe.layerDirty());
    render(*item);
    // The cache key names the image's data, so an unchanged key means the layer was not redrawn.
    const qint64 firstLayer = probe.staticLayer().cacheKey();
    EXPECT_EQ(probe.staticLayer().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(probe.staticLayer().size(), QSize(201, 201));

    // Changing the selection changes only the overlays: the layer is kept, yet the train shows as
    // selected.
    item->setSnapshotData(trainData(idText(0x51)));
    const QImage shown = render(*item);
    EXPECT_EQ(probe.staticLayer().cacheKey(), firstLayer);
    EXPECT_EQ(nearestColor(shown, {104, 100}).name(), palette::selectedTrain.name());

    // Moving the view makes the next paint build a new layer.
    item->moveView(1, 0);
    render(*item);
    EXPECT_NE(probe.staticLayer().cacheKey(), firstLayer);
}

TEST(MapItemPaint, ItemSmallerThanOnePixelPaintsNothing) {
    // At 0.5 wide the item must paint nothing, leaving magenta, and must never build its static
    // layer.
    auto item = makeItem({0.5, 300});
    item->setSnapshotData(trainData(idText(0x51)));
    QImage image(10, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    item->paint(&painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::magenta));
    EXPECT_TRUE(MapItemProbe(*item).staticLayer().isNull());
}

}  // namespace

}  // namespace quarro
