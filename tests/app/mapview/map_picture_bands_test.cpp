#include "pipeline/data_map_keys.h"
#include "band_comparison.h"
#include "map_fixtures.h"
#include "map_picture_probe.h"
#include "mapview/map_picture.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <iostream>
#include <vector>

namespace quarro {

namespace {

// Lower than a picture: no picture finds a place, so each goes to the last candidate, two steps
// right and fourteen down, and its leader line runs down across every band below its point.
const QSizeF bandsItemSize{400, 60};
constexpr double signalSize = 64;
const QPointF lastCandidate{2 * (signalSize + 6), 14 * (signalSize + 6) - 3};
const QPointF stemTop{0, -8};
constexpr double signalPenWidth = 1.5;
constexpr std::size_t bandCount = 6;
// Enough for what the first few thousand record to be drawn aside while the rest are placed;
// one in so many lies in view, the others far off it.
constexpr int signalCount = 5000;
constexpr int oneInView = 10;
constexpr int signalsAcross = 50;
const QPointF farOff{-1000, -1000};

struct BandScene {
    MapPictureRequest request;
    // The leader lines, and the stems where marks are drawn anew, which a band's edge may cut.
    std::vector<QLineF> lines;
};

// Every layer: linked tracks, the path, reservations, occupations, signals with pictures and
// with glyphs and state numbers of every kind, and labelled trains.
BandScene bandScene(const QString& picturePath, qreal ratio) {
    BandScene scene;
    std::vector<SdkTrackNode> nodes;
    QVariantList signalList;
    QVariantList occupations;
    QVariantList reservations;
    QVariantList trains;
    QVariantList path;
    for (int i = 0; i < signalCount; ++i) {
        const int shown = i / oneInView;
        const bool inView = i % oneInView == 0;
        const QPointF point = inView ? QPointF(4.1 + (shown % signalsAcross) * 7.93,
                                               3.3 + (shown / signalsAcross) * 5.71)
                                     : farOff;
        const auto track = static_cast<std::uint64_t>(i + 1);
        nodes.push_back(nodeAt(track, point, bandsItemSize, i > 0 ? track - 1 : 0));
        const bool pictured = shown % 5 == 2;
        signalList.append(
            QVariantMap{{quarro::key::Track, idText(track)},
                        {quarro::key::Balise, shown % 3 == 1},
                        {quarro::key::Marker, shown % 5 == 0},
                        {quarro::key::StateAvailable, true},
                        {quarro::key::TextureState, shown % 10},
                        {quarro::key::TexturePath, pictured ? picturePath : QString()}});
        if (!inView) continue;
        if (ratio != 1) scene.lines.emplace_back(point, point + stemTop);
        if (pictured) scene.lines.emplace_back(point, point + lastCandidate);
        occupations.append(spanEntry(0x51, track));
        if (shown % 40 == 0) {
            reservations.append(spanEntry(0x51, track));
            path.append(idText(track));
            trains.append(trainEntry(idText(0x50 + i), QStringLiteral("T%1").arg(i), track, 0.5));
        }
    }
    QVariantMap data = liveData(nodes);
    data[quarro::key::MapSignals] = signalList;
    data[quarro::key::MapOccupations] = occupations;
    data[quarro::key::OccupationsAvailable] = true;
    data[quarro::key::MapReservations] = reservations;
    data[quarro::key::ReservationsAvailable] = true;
    data[quarro::key::MapPath] = path;
    data[quarro::key::PathAvailable] = true;
    data[quarro::key::Trains] = trains;
    data[quarro::key::SelectedTrainId] = idText(0x50);
    scene.request.network = decodeNetwork(encodeNodes(nodes));
    scene.request.data = data;
    scene.request.dataSerial = 1;
    scene.request.view = {0, 0, 1, bandsItemSize};
    scene.request.showCalculatedPath = true;
    scene.request.signalSize = signalSize;
    return scene;
}

// As the picture queue draws a picture: at the pixel ratio, with the window's hints.
QImage drawn(MapPicture& picture, MapPictureRequest request, qreal ratio, std::size_t bands) {
    QImage image(static_cast<int>(std::ceil(bandsItemSize.width() * ratio)),
                 static_cast<int>(std::ceil(bandsItemSize.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(windowHints);
    request.bands = bands;
    EXPECT_TRUE(picture.draw(painter, request));
    return image;
}

// The whole picture in bands against the same in one band: apart from the lines a band's edge
// cuts, the same bytes; along them, within what Qt's cutting moves.
TEST(MapPictureBands, DifferFromOneBandOnlyAlongLinesCutAtBandEdges) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picturePath = folder.filePath(QStringLiteral("state.png"));
    QImage state(48, 48, QImage::Format_ARGB32);
    state.fill(palette::picture);
    ASSERT_TRUE(state.save(picturePath, "PNG"));
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        const BandScene scene = bandScene(picturePath, ratio);
        MapPicture picture;
        const QImage oneBand = drawn(picture, scene.request, ratio, 1);
        std::atomic<std::size_t> firstCount = 0;
        std::atomic<int> bandsCounting = 0;
        MapPictureProbe(picture).onProgress([&](PictureStep step, std::size_t done) {
            if (step != PictureStep::drawingSignals) return;
            std::size_t first = 0;
            if (firstCount.compare_exchange_strong(first, done) || done == first)
                bandsCounting.fetch_add(1);
        });
        const QImage banded = drawn(picture, scene.request, ratio, bandCount);
        EXPECT_GT(bandsCounting.load(), 1) << "drawn in several bands";

        const BandDifference difference =
            compareBands(oneBand, banded, scene.lines, signalPenWidth * ratio + 2);
        EXPECT_EQ(difference.awayFromLines, 0u);
        EXPECT_GT(difference.comparedAway,
                  static_cast<std::size_t>(banded.width() * banded.height() / 5));
        EXPECT_LE(difference.nearLines, cutLineTolerance);
        std::cout << "largest difference along cut lines " << difference.nearLines << "\n";
        EXPECT_GT(countNear(banded, banded.rect(), palette::occupation), 100);
        EXPECT_GT(countNear(banded, banded.rect(), palette::signal), 1000);
        EXPECT_GT(countNear(banded, banded.rect(), palette::label), 10);
    }
}

}  // namespace

}  // namespace quarro
