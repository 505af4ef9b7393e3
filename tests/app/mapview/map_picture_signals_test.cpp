/*
 * Checks how signals appear on a rendered map item: where a signal's picture is placed and at what
 * size, how decoded pictures are cached, which glyph and state number stand in when no picture is
 * shown, and which signals are left out. The SignalTextures fixture writes single-colour PNG files
 * into a temporary folder and builds an item whose view is centred on the world origin, with one
 * node for track 1 at a chosen point. Each test renders the item and then samples pixel colours at
 * fixed places around that point or reads the item's texture cache through MapItemProbe.
 */
#include "pipeline/data_map_keys.h"
#include "map_fixtures.h"
#include "map_item_probe.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

namespace quarro {

namespace {

const QSizeF wideSize{1000, 800};
const QSizeF oddSize{201, 201};
const QPointF middle{100.5, 100.5};

// The texture state is left out of the entry when an invalid QVariant is passed, so a caller can
// test a signal that has no state at all.
QVariantMap signalEntry(std::uint64_t track, const QString& texturePath, bool stateAvailable,
                        QVariant textureState = 0, bool balise = false, bool marker = false) {
    QVariantMap entry{{quarro::key::Track, idText(track)},
                      {quarro::key::Balise, balise},
                      {quarro::key::Marker, marker},
                      {quarro::key::StateAvailable, stateAvailable},
                      {quarro::key::TexturePath, texturePath}};
    if (textureState.isValid()) entry[quarro::key::TextureState] = textureState;
    return entry;
}

class SignalTextures : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The picture is filled entirely with the picture colour, so every pixel of it on the map can
    // be told apart from the glyphs and the background.
    QString writePicture(const QString& name, QSize size) const {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(palette::picture);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }

    std::unique_ptr<MapItem> itemWithSignals(const QVariantList& signalList, QSizeF size,
                                             QPointF point, double scale = 1) const {
        auto item = makeItem(size);
        MapItemProbe(*item).setView(0, 0, scale);
        QVariantMap data = liveData({nodeAt(1, point, size)});
        data[quarro::key::MapSignals] = signalList;
        item->setSnapshotData(data);
        return item;
    }

    QTemporaryDir folder;
};

// The picture colour must be found at three points inside the rectangle and must be absent one
// pixel beyond two opposite corners. This pins the rectangle's exact bounds and not just its
// overlap with the picture.
void expectPicture(const QImage& image, const QRect& place) {
    for (const QPoint inside : {place.topLeft(), place.bottomRight(), place.center()})
        EXPECT_EQ(nearestColor(image, inside).name(), palette::picture.name())
            << "inside at " << inside.x() << "," << inside.y();
    const QRect around = place.adjusted(-1, -1, 1, 1);
    for (const QPoint outside : {around.topLeft(), around.bottomRight()})
        EXPECT_NE(nearestColor(image, outside).name(), palette::picture.name())
            << "outside at " << outside.x() << "," << outside.y();
}

// A 256 x 128 picture is shown 64 wide and keeps its aspect, so it is 32 high. It spans x 468 to
// 531, centred on the point at x 500, and its bottom edge is at y 397, three pixels above the
// point at y 400.
TEST_F(SignalTextures, PictureStandsCentredAboveThePoint) {
    const QString path = writePicture(QStringLiteral("wide.png"), {256, 128});
    auto item = itemWithSignals({signalEntry(1, path, true)}, wideSize, {500, 400});
    const QImage image = render(*item);
    expectPicture(image, QRect(468, 365, 64, 32));

    const QHash<QString, QImage>& cache = MapItemProbe(*item).textureCache();
    ASSERT_TRUE(cache.contains(path));
    // The cached image keeps the 2 : 1 aspect at 192 x 96, a size different from both the file and
    // the shown picture.
    EXPECT_EQ(cache.value(path).size(), QSize(192, 96));
}

TEST_F(SignalTextures, SecondPictureOfATrackMovesOneStepRight) {
    const QString path = writePicture(QStringLiteral("wide.png"), {256, 128});
    auto item = itemWithSignals({signalEntry(1, path, true), signalEntry(1, path, true)}, wideSize,
                                {500, 400});
    const QImage image = render(*item);
    expectPicture(image, QRect(468, 365, 64, 32));
    // The second picture is placed 70 to the right of the first, which is its width of 64 plus a
    // gap of 6.
    expectPicture(image, QRect(538, 365, 64, 32));
    // The leader line from the point to the bottom middle of the second picture.
    EXPECT_EQ(nearestColor(image, {535, 398}).name(), palette::signal.name());
}

TEST_F(SignalTextures, SmallPicturesAreEnlargedOnDecodingAndShownAtTheSignalSize) {
    const QString path = writePicture(QStringLiteral("small.png"), {20, 20});
    auto item = itemWithSignals({signalEntry(1, path, true)}, wideSize, {500, 400});
    // With a size of 30.5 the picture is drawn 30 pixels square. It spans x 485 to 514 around x
    // 500, and its bottom edge is again at y 397.
    item->setSignalSize(30.5);
    const QImage image = render(*item);
    EXPECT_EQ(MapItemProbe(*item).textureCache().value(path).size(), QSize(192, 192));
    expectPicture(image, QRect(485, 367, 30, 30));
}

TEST_F(SignalTextures, UnreadablePictureIsCachedAsNullAndNeverRetried) {
    // The file does not exist at the first render; it is written only later in the test.
    const QString path = folder.filePath(QStringLiteral("later.png"));
    auto item = itemWithSignals({signalEntry(1, path, true, 4, true)}, oddSize, middle);
    render(*item);
    const MapItemProbe probe(*item);
    ASSERT_TRUE(probe.textureCache().contains(path));
    EXPECT_TRUE(probe.textureCache().value(path).isNull());

    // The file now exists, yet the cached null entry is kept, so the second render shows no
    // picture either.
    writePicture(QStringLiteral("later.png"), {64, 64});
    const QImage image = render(*item);
    EXPECT_TRUE(probe.textureCache().value(path).isNull());
    EXPECT_EQ(countNear(image, image.rect(), palette::picture), 0);
    EXPECT_EQ(nearestColor(image, {97, 86}).name(), palette::signal.name())
        << "the balise glyph stands in for the picture";
}

TEST_F(SignalTextures, PictureIsShownOnlyWhileTheStateIsAvailable) {
    const QString path = writePicture(QStringLiteral("square.png"), {64, 64});
    // The picture file exists, but the signal's state is unavailable, so the file is never decoded
    // and the marker glyph is drawn.
    auto item = itemWithSignals({signalEntry(1, path, false, 2, false, true)}, oddSize, middle);
    const QImage image = render(*item);
    EXPECT_EQ(countNear(image, image.rect(), palette::picture), 0);
    EXPECT_TRUE(MapItemProbe(*item).textureCache().isEmpty()) << "nothing to decode";
    EXPECT_EQ(nearestColor(image, {94, 85}).name(), palette::marker.name());
}

TEST_F(SignalTextures, GlyphsByKind) {
    struct Case {
        const char* name;
        bool balise;
        bool marker;
        QColor stem;
        QColor markerEdge;
        QColor baliseCorner;
        QColor circleSide;
    };
    // Sample points lie relative to the point (100.5, 100.5). The stem is just above it, the
    // marker edge up and to the left, and the balise corner and circle side a little to the left.
    // Only the balise colours its corner, only the marker uses its own colour, and every kind
    // except the marker draws the circle.
    const Case cases[] = {
        {"marker", false, true, palette::marker, palette::marker, palette::background,
         palette::background},
        {"balise", true, false, palette::signal, palette::background, palette::signal,
         palette::signal},
        {"other signal", false, false, palette::signal, palette::background, palette::background,
         palette::signal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = itemWithSignals({signalEntry(1, QString(), false, 0, c.balise, c.marker)},
                                    oddSize, middle);
        const QImage image = render(*item);
        EXPECT_EQ(nearestColor(image, {100, 96}).name(), c.stem.name());
        EXPECT_EQ(nearestColor(image, {94, 85}).name(), c.markerEdge.name());
        EXPECT_EQ(nearestColor(image, {97, 86}).name(), c.baliseCorner.name());
        EXPECT_EQ(nearestColor(image, {97, 89}).name(), c.circleSide.name());
    }
}

TEST_F(SignalTextures, StateNumberFollowsTheGlyphAboveTheScaleThreshold) {
    struct Case {
        const char* name;
        double scale;
        bool stateAvailable;
        QVariant state;
        QString text;
    };
    // Scale 0.1 shows the number and scale 0.08 does not, so the threshold lies strictly above
    // 0.08. A missing state is shown as 0, and a negative state keeps its sign.
    const Case cases[] = {
        {"above the threshold", 0.1, true, 4, QStringLiteral("E4")},
        {"at the threshold", 0.08, true, 4, QString()},
        {"state not available", 1, false, 4, QString()},
        {"negative state", 1, true, -1, QStringLiteral("E-1")},
        {"state missing", 1, true, QVariant(), QStringLiteral("E0")},
    };
    const QString missing = folder.filePath(QStringLiteral("absent.png"));
    const QRect textArea(105, 78, 60, 18);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = itemWithSignals({signalEntry(1, missing, c.stateAvailable, c.state, true)},
                                    oddSize, middle, c.scale);
        // The expected image is the text alone on the background, drawn at (6, -9) from the point.
        // Only the area right of the glyph is compared.
        const QImage expected =
            textOnBackground(oddSize.toSize(), middle + QPointF(6, -9), c.text, palette::signal);
        EXPECT_EQ(render(*item).copy(textArea), expected.copy(textArea));
    }
}

TEST_F(SignalTextures, SignalsWithoutAVisiblePointAreLeftOut) {
    const QString path = writePicture(QStringLiteral("square.png"), {64, 64});
    auto item = makeItem(oddSize);
    MapItemProbe(*item).setView(0, 0, 1);
    // Track 1's node lies at x -30, outside the item, and track 404 has no node at all. Neither
    // signal is drawn, and neither picture is decoded.
    QVariantMap data = liveData({nodeAt(1, {-30, 100.5}, oddSize)});
    data[quarro::key::MapSignals] =
        QVariantList{signalEntry(1, path, true), signalEntry(404, path, true)};
    item->setSnapshotData(data);
    const QImage image = render(*item);
    EXPECT_TRUE(MapItemProbe(*item).textureCache().isEmpty());
    EXPECT_EQ(countNear(image, image.rect(), palette::picture), 0);
}

}  // namespace

}  // namespace quarro
