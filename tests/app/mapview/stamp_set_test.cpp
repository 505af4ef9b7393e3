#include "pipeline/data_map_keys.h"
#include "map_fixtures.h"
#include "map_item_probe.h"
#include "mapview/stamp_set.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace quarro {

namespace {

const QSizeF stampItemSize{301, 211};
// Marks copied from stamps stand at most a sixteenth of a pixel from where they would be
// stroked, so only the antialiased edge pixels of a mark may differ, and by this much at most
// in any channel.
constexpr int copiedEdgeTolerance = 64;
// The picture is the same wherever the differences are too small to see.
constexpr int unseenDifference = 8;

int channelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

struct Comparison {
    int largest = 0;
    int seen = 0;
    int marked = 0;
};

Comparison compare(const QImage& prepared, const QImage& direct) {
    Comparison result;
    for (int y = 0; y < direct.height(); ++y) {
        for (int x = 0; x < direct.width(); ++x) {
            const QRgb expected = direct.pixel(x, y);
            const int difference = channelDifference(prepared.pixel(x, y), expected);
            result.largest = std::max(result.largest, difference);
            result.seen += difference > unseenDifference ? 1 : 0;
            result.marked += nearestColor(direct, {x, y}) != palette::background ? 1 : 0;
        }
    }
    return result;
}

// Every kind of overlay mark on count tracks, crowded so that marks overlap, at points that
// fall between pixels, some of them just outside the item.
QVariantMap crowdedFrame(const QString& picture, double scale, int count) {
    std::vector<SdkTrackNode> nodes;
    for (int i = 0; i < count; ++i) {
        const QPointF point(-15.3 + std::fmod(i * 3.71, 333.0),
                            -12.6 + std::fmod(i * 21.37, 237.0));
        SdkTrackNode node = nodeAt(static_cast<std::uint64_t>(i + 1), point, stampItemSize);
        node.x /= scale;
        node.y /= scale;
        nodes.push_back(node);
    }
    QVariantMap data = liveData(nodes);
    QVariantList path;
    QVariantList reservations;
    QVariantList occupations;
    QVariantList signalList;
    QVariantList trains;
    for (int i = 0; i < count; ++i) {
        const auto track = static_cast<std::uint64_t>(i + 1);
        if (i % 2 == 0) path.append(idText(track));
        if (i % 3 == 0) reservations.append(spanEntry(7, track));
        occupations.append(spanEntry(7, track));
        if (i % 5 == 0) occupations.append(spanEntry(8, track));
        signalList.append(
            QVariantMap{{quarro::key::Track, idText(track)},
                        {quarro::key::Marker, i % 7 == 0},
                        {quarro::key::Balise, i % 7 == 1},
                        {quarro::key::StateAvailable, i % 4 != 0},
                        {quarro::key::TextureState, i % 12},
                        {quarro::key::TexturePath, i % 17 == 3 ? picture : QString()}});
        if (i % 4 == 1)
            trains.append(trainEntry(idText(0x500 + track), QStringLiteral("T%1").arg(i), track,
                                     static_cast<double>(i) / count));
    }
    data[quarro::key::MapPath] = path;
    data[quarro::key::PathAvailable] = true;
    data[quarro::key::MapReservations] = reservations;
    data[quarro::key::ReservationsAvailable] = true;
    data[quarro::key::MapOccupations] = occupations;
    data[quarro::key::OccupationsAvailable] = true;
    data[quarro::key::MapSignals] = signalList;
    data[quarro::key::Trains] = trains;
    data[quarro::key::SelectedTrainId] = idText(0x500 + 6);
    return data;
}

TEST(MarkStamps, PreparedMarksLookLikeMarksDrawnAnew) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(palette::picture);
    const QString picturePath = folder.filePath(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(picturePath, "PNG"));

    struct Case {
        const char* name;
        double scale;
        int tracks;
    };
    // Below and above the scales at which state numbers and train labels appear; the last
    // has enough marks to be copied in bands side by side.
    const Case cases[] = {
        {"far out", 0.02, 90}, {"labels and state numbers", 1, 90}, {"copied in bands", 1, 3000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = makeItem(stampItemSize);
        item->setShowCalculatedPath(true);
        MapItemProbe probe(*item);
        probe.setView(0, 0, c.scale);
        item->setSnapshotData(crowdedFrame(picturePath, c.scale, c.tracks));
        const QImage prepared = render(*item);
        probe.setPreparedMarks(false);
        const QImage direct = render(*item);
        const Comparison result = compare(prepared, direct);
        EXPECT_LE(result.largest, copiedEdgeTolerance);
        std::cout << c.name << ": largest difference " << result.largest << ", " << result.seen
                  << " of " << result.marked << " marked pixels differ by more than "
                  << unseenDifference << "\n";
        // Edge pixels are a small part of what the marks cover, even with marks this crowded.
        EXPECT_LT(result.seen, result.marked / 5) << result.marked;
        EXPECT_GT(result.marked, 5000);
    }
}

TEST(MarkStamps, PointsFallOnTheSubPixelStepAtOrBeforeThem) {
    struct Case {
        QPointF point;
        QPoint pixel;
        int phaseX;
        int phaseY;
    };
    const Case cases[] = {
        {{10.0, 20.5}, {10, 20}, 0, 4},   {{10.99, 3.06}, {10, 3}, 7, 0},
        {{10.13, 3.125}, {10, 3}, 1, 1},  {{-0.3, -20.0}, {-1, -20}, 5, 0},
        {{-0.01, 0.9375}, {-1, 0}, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        const StampPosition at = stampPosition(c.point);
        EXPECT_EQ(at.pixel, c.pixel);
        EXPECT_EQ(at.phaseX, c.phaseX);
        EXPECT_EQ(at.phaseY, c.phaseY);
    }
}

}  // namespace

}  // namespace quarro
