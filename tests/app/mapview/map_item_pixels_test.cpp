#include "pipeline/data_map_keys.h"
#include "map_fixtures.h"
#include "map_item_probe.h"
#include "mapview/mark_drawing.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace quarro {

namespace {

// Stamped marks land within an eighth of a pixel of where they would be stroked, which moves
// only their antialiased edges, by at most this much in a colour channel.
constexpr int stampedEdgeTolerance = 64;
// Nothing is stamped over a picture: it may differ only by rounding.
constexpr int pictureTolerance = 8;

const QSizeF pixelsItemSize{240, 200};
const QPointF pictured{60.5, 150.5};
const QPointF labelled{200.5, 60.5};
// Where a 64 x 64 picture of the signal at pictured stands: centred, 3 pixels above it.
const QRectF picturePlace{28.5, 83.5, 64, 64};
constexpr double shownSignalSize = 64;

// A picture with detail down to single pixels, which shows how it was scaled.
QString writeCheckerboard(const QTemporaryDir& folder) {
    QImage picture(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, (x + y) % 2 ? palette::picture : QColor(Qt::white));
    const QString path = folder.filePath(QStringLiteral("checkerboard.png"));
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

// A link, an occupation, a signal with the picture, a balise with its state number and the
// selected train with its label.
QVariantMap sceneData(const QString& picturePath) {
    QVariantMap data =
        liveData({nodeAt(1, pictured, pixelsItemSize, 2), nodeAt(2, labelled, pixelsItemSize)});
    data[quarro::key::MapOccupations] = QVariantList{spanEntry(0x51, 1)};
    data[quarro::key::OccupationsAvailable] = true;
    data[quarro::key::MapSignals] =
        QVariantList{QVariantMap{{quarro::key::Track, idText(1)},
                                 {quarro::key::StateAvailable, true},
                                 {quarro::key::TexturePath, picturePath}},
                     QVariantMap{{quarro::key::Track, idText(2)},
                                 {quarro::key::Balise, true},
                                 {quarro::key::StateAvailable, true},
                                 {quarro::key::TextureState, 4}}};
    data[quarro::key::Trains] = QVariantList{trainEntry(idText(0x51), QStringLiteral("T"), 2, 0.5)};
    data[quarro::key::SelectedTrainId] = idText(0x51);
    return data;
}

QImage blankTarget(qreal ratio) {
    QImage image(static_cast<int>(pixelsItemSize.width() * ratio),
                 static_cast<int>(pixelsItemSize.height() * ratio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The scene drawn mark by mark straight onto a painter set up like the window's.
QImage drawnStraight(const QString& picturePath, qreal ratio) {
    QImageReader reader(picturePath);
    reader.setScaledSize(QSize(192, 192));
    const QImage picture = reader.read();
    QImage image = blankTarget(ratio);
    QPainter painter(&image);
    painter.setRenderHints(windowHints);
    painter.fillRect(QRectF(QPointF(0, 0), pixelsItemSize), palette::background);
    painter.setPen(QPen(QBrush(palette::link), 1.3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(pictured, labelled);
    mapmarks::drawOccupation(painter, pictured);
    mapmarks::drawSignalStem(painter, pictured, false);
    painter.drawLine(pictured, QPointF(picturePlace.center().x(), picturePlace.bottom()));
    painter.drawImage(picturePlace, picture);
    mapmarks::drawSignalSymbol(painter, labelled, mapmarks::SignalGlyph::balise, 4);
    mapmarks::drawTrainDot(painter, labelled, true);
    painter.setFont(QFont(QStringLiteral("Segoe UI"), 9));
    painter.setPen(palette::label);
    painter.drawText(labelled + QPointF(7, 14), QStringLiteral("T · 50.0%"));
    return image;
}

QImage paintedOnWindowPainter(MapItem& item, qreal ratio) {
    QImage image = blankTarget(ratio);
    QPainter painter(&image);
    painter.setRenderHints(windowHints);
    item.paint(&painter);
    return image;
}

struct Difference {
    int largest = 0;
    int beyondTolerance = 0;
};

// Over the device pixels of area, given in item pixels.
Difference compare(const QImage& seen, const QImage& expected, const QRectF& area, int tolerance) {
    Difference result;
    const qreal ratio = expected.devicePixelRatio();
    const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio)
                             .toAlignedRect()
                             .intersected(expected.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QRgb p = seen.pixel(x, y);
            const QRgb q = expected.pixel(x, y);
            const int difference =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            result.largest = std::max(result.largest, difference);
            if (difference > tolerance) ++result.beyondTolerance;
        }
    }
    return result;
}

void expectLooksDrawnStraight(const QImage& seen, const QImage& expected) {
    ASSERT_EQ(seen.size(), expected.size());
    const Difference whole =
        compare(seen, expected, QRectF(QPointF(0, 0), pixelsItemSize), stampedEdgeTolerance);
    EXPECT_LE(whole.largest, stampedEdgeTolerance) << whole.beyondTolerance << " pixels beyond";
    const Difference picture = compare(seen, expected, picturePlace, pictureTolerance);
    EXPECT_LE(picture.largest, pictureTolerance) << picture.beyondTolerance << " pixels beyond";
    std::cout << "largest difference " << whole.largest << ", in the picture " << picture.largest
              << "\n";
}

constexpr qreal ratios[] = {1.0, 1.5, 2.0};

class MapItemPixels : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        path = writeCheckerboard(folder);
    }

    std::unique_ptr<MapItem> sceneItem() const {
        auto item = makeItem(pixelsItemSize);
        MapItemProbe(*item).setView(0, 0, 1);
        item->setSignalSize(shownSignalSize);
        item->setSnapshotData(sceneData(path));
        return item;
    }

    QTemporaryDir folder;
    QString path;
};

// The map at each pixel ratio, with the window's painter hints, against the same marks drawn
// straight onto such a painter: as sharp, and the picture scaled as smoothly.
TEST_F(MapItemPixels, LooksDrawnStraightAtEveryPixelRatio) {
    for (const qreal ratio : ratios) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        auto item = sceneItem();
        expectLooksDrawnStraight(paintedOnWindowPainter(*item, ratio), drawnStraight(path, ratio));
    }
}

// What the window is given: the picture drawn off the GUI thread for the item's view.
TEST_F(MapItemPixels, FinishedPictureLooksDrawnStraightAtEveryPixelRatio) {
    for (const qreal ratio : ratios) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        auto item = sceneItem();
        const FinishedPicture& finished = MapItemProbe(*item).finishedPicture(ratio);
        EXPECT_EQ(finished.view, (MapView{0, 0, 1, pixelsItemSize}));
        EXPECT_EQ(finished.image.devicePixelRatio(), ratio);
        expectLooksDrawnStraight(finished.image, drawnStraight(path, ratio));
    }
}

}  // namespace

}  // namespace quarro
