/*
 * Checks that a DrawingRecord drawn in several horizontal bands matches the same record drawn in
 * one band, apart from a bounded difference along lines cut at band edges. It also checks that a
 * callback answering no stops every band. RecordedScene fills a record with marks, pictures and
 * lines. BandCounter's callback shows how many bands drew. compareBands measures both images
 * against the scene's lines.
 */
#include "band_comparison.h"
#include "map_fixtures.h"
#include "mapview/drawing_record.h"
#include "mapview/mark_drawing.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <vector>

namespace quarro {

namespace {

const QSize imageSize{300, 200};
constexpr std::size_t bandCount = 7;
constexpr QPainter::RenderHints hints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;
const QPen linePen(QBrush(palette::signal), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);

QImage checkerboard() {
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixelColor(x, y, (x + y) % 2 ? palette::picture : QColor(Qt::white));
    return picture;
}

QImage background(qreal ratio) {
    // At ratio 2 the image holds 600 by 400 device pixels but keeps the 300 by 200 logical size
    // that the scene's coordinates use.
    QImage image(imageSize * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(palette::background);
    return image;
}

StampTarget pixelsOf(QImage& image) {
    // The stride is given in 32-bit pixels, so bytesPerLine is divided by the four bytes each
    // pixel takes.
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.bytesPerLine() / 4};
}

// Pictures, stamped or drawn marks and long lines all over an image whose bands are a few dozen
// rows high: every picture reaches over band edges, and most lines cross several.
class RecordedScene {
public:
    explicit RecordedScene(qreal ratio) {
        // The record spans the image's height in device pixels, 400 at ratio 2.
        record.reset(QPointF(0, 0), ratio, static_cast<int>(imageSize.height() * ratio));
        for (int row = 0; row < 24; ++row) {
            for (int column = 0; column < 60; ++column) {
                // Marks form a 60 by 24 grid from (4.3, 6.7) to (293.4, 193.0), which covers
                // nearly the whole image.
                const QPointF point(4.3 + column * 4.9, 6.7 + row * 8.1);
                // Every third diagonal takes the signal symbol; the rest are occupation marks.
                StampSet& marks = (row + column) % 3 == 0 ? symbol : occupation;
                // At ratio 1 a prepared stamp for the phase of the point is copied at its pixel;
                // at other ratios the set and point go through mark instead.
                if (ratio == 1) {
                    const StampPosition at = stampPosition(point);
                    record.stamp(marks.at(at.phaseX, at.phaseY), at.pixel);
                } else {
                    record.mark(marks, point);
                }
            }
        }
        for (const QRectF& place : {QRectF(20.5, 10.25, 48, 48), QRectF(150.75, 90.5, 64, 64),
                                    QRectF(230.2, 130.6, 40.5, 60.3)})
            record.picture(place, picture);
        // Each line runs 140 right and 977 down, far past the image's 200 rows, so it crosses
        // every band below its start.
        for (int i = 0; i < 24; ++i) {
            const QPointF from(7.37 * i + 3.1, 5.3 * i + 1.9);
            lines.emplace_back(from, from + QPointF(140, 977));
        }
        // A diagonal, a vertical and a horizontal line on half-pixel coordinates add other slopes
        // to the cut lines.
        lines.emplace_back(10.2, 30.7, 290.4, 170.1);
        lines.emplace_back(250.5, 5, 250.5, 195);
        lines.emplace_back(5, 100.5, 295, 100.5);
        for (const QLineF& line : lines) record.line(linePen, line.p1(), line.p2());
    }

    StampSet occupation{mapmarks::drawOccupation};
    StampSet symbol{[](QPainter& painter, QPointF point) {
        mapmarks::drawSignalSymbol(painter, point, mapmarks::SignalGlyph::marker, 7);
    }};
    QImage picture = checkerboard();
    std::vector<QLineF> lines;
    DrawingRecord record;
};

// Each band counts its own drawings: a first count reported by more than one band shows that
// the record was drawn in several.
class BandCounter {
public:
    // The first count reported is kept, and each band reporting that same count adds one to
    // firstCounts; other counts are ignored and drawing always goes on.
    KeepDrawing keep() {
        return [this](std::size_t drawn) {
            if (first == 0 || drawn == first) {
                first = drawn;
                firstCounts.fetch_add(1);
            }
            return true;
        };
    }
    int bands() const { return firstCounts.load(); }

private:
    // Atomic because several bands may report at once.
    std::atomic<std::size_t> first = 0;
    std::atomic<int> firstCounts = 0;
};

TEST(DrawingRecord, BandsDifferFromOneBandOnlyAlongLinesCutAtTheirEdges) {
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio);
        RecordedScene scene(ratio);
        QImage oneBand = background(ratio);
        {
            QPainter painter(&oneBand);
            painter.setRenderHints(hints);
            BandCounter counter;
            ASSERT_TRUE(scene.record.drawInOneBand([&]() -> QPainter& { return painter; },
                                                   pixelsOf(oneBand), oneBand.rect(),
                                                   counter.keep()));
            // A single band reports its first count exactly once.
            EXPECT_EQ(counter.bands(), 1);
        }
        QImage banded = background(ratio);
        BandCounter counter;
        ASSERT_TRUE(scene.record.drawInBands({&banded, QPointF(0, 0), hints, QFont()}, bandCount,
                                             counter.keep()));
        EXPECT_GT(counter.bands(), 1);

        // Reach is the pen width in device pixels plus 2: 3.5 at ratio 1 and 5 at ratio 2.
        const BandDifference difference =
            compareBands(oneBand, banded, scene.lines, linePen.widthF() * ratio + 2);
        EXPECT_EQ(difference.awayFromLines, 0u);
        // More than a fifth of the pixels must lie away from lines, so that the zero-difference
        // check covers a real part of the image: over 48000 of 240000 at ratio 2.
        EXPECT_GT(difference.comparedAway,
                  static_cast<std::size_t>(banded.width() * banded.height() / 5));
        EXPECT_LE(difference.nearLines, cutLineTolerance);
        std::cout << "largest difference along cut lines " << difference.nearLines << "\n";
        // Pictures and marks must have been drawn, so two blank images cannot pass as equal.
        EXPECT_GT(countNear(banded, banded.rect(), palette::picture), 1000);
        EXPECT_GT(countNear(banded, banded.rect(), palette::marker), 1000);
    }
}

TEST(DrawingRecord, EveryBandStopsAtTheFirstNo) {
    RecordedScene scene(1);
    QImage image = background(1);
    std::mutex lock;
    std::vector<std::size_t> asked;
    const bool finished = scene.record.drawInBands({&image, QPointF(0, 0), hints, QFont()},
                                                   bandCount, [&](std::size_t drawn) {
                                                       const std::lock_guard hold(lock);
                                                       asked.push_back(drawn);
                                                       return false;
                                                   });
    EXPECT_FALSE(finished);
    ASSERT_FALSE(asked.empty());
    // Asking at most as often as there are bands means each band stopped at its first no.
    EXPECT_LE(asked.size(), bandCount);
    // No band drew on after it was told to stop.
    for (const std::size_t drawn : asked) EXPECT_EQ(drawn, asked.front());
}

}  // namespace

}  // namespace quarro
