#include "map_fixtures.h"
#include "mapview/picture_queue.h"
#include "platform/thread_handover.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <vector>

namespace quarro {

namespace {

const QSizeF itemSize{120, 90};

MapPictureRequest requestFor(double centerX, std::uint64_t dataSerial) {
    MapPictureRequest request;
    request.network = decodeNetwork(
        encodeNodes({nodeAt(1, {30.5, 40.5}, itemSize, 2), nodeAt(2, {90.5, 60.5}, itemSize)}));
    request.data = liveData({});
    request.dataSerial = dataSerial;
    request.view = {centerX, 0, 1, itemSize};
    return request;
}

// A queue on a pool of one thread, held busy until release, so that requests made meanwhile
// find the first picture not yet drawn.
class HeldQueue : public testing::Test {
protected:
    void SetUp() override {
        pool.setMaxThreadCount(1);
        startOnPool(pool, [this] { held.acquire(); });
        QObject::connect(&queue, &PictureQueue::pictureFinished,
                         [this] { finished.push_back(queue.latest()); });
    }
    void TearDown() override { release(); }

    void release() {
        if (!released) held.release();
        released = true;
        queue.wait();
    }

    QSemaphore held;
    bool released = false;
    QThreadPool pool;
    PictureQueue queue{pool};
    std::vector<FinishedPicture> finished;
};

TEST_F(HeldQueue, BurstOfViewsMakesOnlyTheLatestViewsPicture) {
    for (const double centerX : {0.0, 10.0, 20.0, 30.0})
        queue.request(requestFor(centerX, 1), 1, {});
    release();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].view.centerX, 30.0);
    EXPECT_EQ(finished[0].image.size(), itemSize.toSize());
}

// New data for the same view stops nothing: the picture being drawn is still the user's, and
// of those that came after it only the latest is drawn.
TEST_F(HeldQueue, NewDataForTheSameViewFinishesTheFirstAndTheLatest) {
    for (const std::uint64_t serial : {1, 2, 3}) queue.request(requestFor(5, serial), 1, {});
    release();
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_LT(finished[0].serial, finished[1].serial);
    EXPECT_EQ(queue.latest().serial, finished[1].serial);
}

// The picture is drawn as the map would be drawn straight onto an image of its pixels.
TEST_F(HeldQueue, FinishedPictureIsTheMapDrawnAtThatRatio) {
    queue.request(requestFor(3, 1), 2, QPainter::Antialiasing);
    release();
    ASSERT_EQ(finished.size(), 1u);
    QImage expected(240, 180, QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(2);
    expected.fill(Qt::transparent);
    MapPicture picture;
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing);
    ASSERT_TRUE(picture.draw(painter, requestFor(3, 1)));
    painter.end();
    EXPECT_EQ(finished[0].image, expected);
    EXPECT_GT(countNear(finished[0].image, finished[0].image.rect(), palette::link), 100);
}

struct ViewChange {
    const char* name;
    MapView drawn;
    MapView shown;
};

// A world point lands where the shown view puts it, wherever it lies in the picture.
TEST(PictureRect, PlacesEveryPointOfThePictureWhereTheShownViewHasIt) {
    const QSizeF size{400, 300};
    const ViewChange cases[] = {
        {"same view", {5, -7, 2, size}, {5, -7, 2, size}},
        {"panned", {5, -7, 2, size}, {25, -2, 2, size}},
        {"zoomed in", {5, -7, 2, size}, {8, -3, 5.2, size}},
        {"zoomed out", {5, -7, 2, size}, {-40, 12, 0.3, size}},
        {"item resized", {5, -7, 2, size}, {5, -7, 2, {640, 180}}},
    };
    const auto onScreen = [](const MapView& view, QPointF world) {
        return QPointF((world.x() - view.centerX) * view.viewScale + view.size.width() / 2,
                       (world.y() - view.centerY) * view.viewScale + view.size.height() / 2);
    };
    for (const ViewChange& c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF rect = pictureRect(c.drawn, c.drawn.size, c.shown);
        for (const QPointF world : {QPointF(5, -7), QPointF(-60, 30), QPointF(100, -80)}) {
            const QPointF inPicture = onScreen(c.drawn, world);
            const QPointF shown(rect.left() + inPicture.x() * rect.width() / c.drawn.size.width(),
                                rect.top() + inPicture.y() * rect.height() / c.drawn.size.height());
            const QPointF expected = onScreen(c.shown, world);
            EXPECT_NEAR(shown.x(), expected.x(), 1e-9);
            EXPECT_NEAR(shown.y(), expected.y(), 1e-9);
        }
    }
    EXPECT_EQ(pictureRect(cases[0].drawn, size, cases[0].shown), QRectF(QPointF(0, 0), size));
}

}  // namespace

}  // namespace quarro
