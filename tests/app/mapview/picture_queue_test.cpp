#include "map_fixtures.h"
#include "mapview/parallel_parts.h"
#include "mapview/picture_queue.h"
#include "platform/thread_handover.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace quarro {

namespace {

const QSizeF queueItemSize{120, 90};

MapPictureRequest requestFor(double centerX, std::uint64_t dataSerial) {
    MapPictureRequest request;
    request.network = decodeNetwork(encodeNodes(
        {nodeAt(1, {30.5, 40.5}, queueItemSize, 2), nodeAt(2, {90.5, 60.5}, queueItemSize)}));
    request.data = liveData({});
    request.dataSerial = dataSerial;
    request.view = {centerX, 0, 1, queueItemSize};
    return request;
}

// A pool of one thread, held busy until release, so that a picture asked for meanwhile is not
// drawn yet.
class HeldPool : public testing::Test {
protected:
    void SetUp() override {
        pool.setMaxThreadCount(1);
        startOnPool(pool, [this] { held.acquire(); });
    }
    void TearDown() override { releasePool(); }

    void releasePool() {
        if (!released) held.release();
        released = true;
    }

    QSemaphore held;
    bool released = false;
    QThreadPool pool;
};

// A queue on such a pool, with the map's own drawing unless a test gives it another.
class HeldQueue : public HeldPool {
protected:
    void SetUp() override {
        HeldPool::SetUp();
        QObject::connect(&queue, &PictureQueue::pictureFinished,
                         [this] { finished.push_back(queue.latest()); });
    }
    void TearDown() override { release(); }

    void release() {
        releasePool();
        queue.wait();
    }

    PictureQueue::DrawMap draw = PictureQueue::drawMap;
    PictureQueue queue{
        pool,
        [this](MapPicture& picture, QPainter& painter, const MapPictureRequest& request,
               const std::atomic<bool>& stop) { return draw(picture, painter, request, stop); }};
    std::vector<FinishedPicture> finished;
};

TEST_F(HeldQueue, BurstOfViewsMakesOnlyTheLatestViewsPicture) {
    for (const double centerX : {0.0, 10.0, 20.0, 30.0})
        queue.request(requestFor(centerX, 1), 1, {});
    release();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].view.centerX, 30.0);
    EXPECT_EQ(finished[0].image.size(), queueItemSize.toSize());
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

// Destroyed before a thread of the pool took its picture up, the queue leaves it undrawn: the
// program ends without drawing a picture nobody will see.
TEST_F(HeldPool, AQueueDestroyedBeforeItsPictureStartedNeverDrawsIt) {
    std::atomic<int> draws = 0;
    auto queue = std::make_unique<PictureQueue>(
        pool, [&](MapPicture&, QPainter&, const MapPictureRequest&, const std::atomic<bool>&) {
            draws.fetch_add(1);
            return true;
        });
    queue->request(requestFor(0, 1), 1, {});
    queue.reset();
    releasePool();
    pool.waitForDone();
    EXPECT_EQ(draws.load(), 0);
}

// The picture being drawn uses the queue's drawer: the queue stops it and waits for it.
TEST_F(HeldPool, AQueueDestroyedWhileDrawingStopsThePictureAndWaitsForIt) {
    QSemaphore started;
    std::atomic<bool> stopSeen = false;
    std::atomic<bool> returned = false;
    auto queue = std::make_unique<PictureQueue>(
        pool, [&](MapPicture&, QPainter&, const MapPictureRequest&, const std::atomic<bool>& stop) {
            started.release();
            // Bounded only so that a queue that never stops it fails instead of hanging.
            const QDeadlineTimer givingUp(10000);
            while (!stop.load() && !givingUp.hasExpired()) QThread::yieldCurrentThread();
            stopSeen = stop.load();
            // Long enough for a queue that does not wait to be gone already.
            QThread::msleep(20);
            returned = true;
            return false;
        });
    queue->request(requestFor(0, 1), 1, {});
    releasePool();
    started.acquire();
    queue.reset();
    EXPECT_TRUE(stopSeen.load());
    EXPECT_TRUE(returned.load());
}

// The warnings logged while one is installed.
class WarningLog {
public:
    WarningLog() : previous(qInstallMessageHandler(&WarningLog::keep)) { kept().clear(); }
    ~WarningLog() { qInstallMessageHandler(previous); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    static std::vector<QString>& kept() {
        static std::vector<QString> messages;
        return messages;
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg) kept().push_back(message);
    }

    QtMessageHandler previous;
};

enum class Outcome {
    drawn,
    outOfMemory,
    // Thrown on another thread of the drawing and passed on to it.
    failedPart,
    // After the drawer had drawn a whole picture, so that its caches are set.
    failedAfterDrawing,
};

struct Step {
    Outcome outcome;
    double centerX;
    // The view of the latest picture afterwards, and the warnings logged so far.
    double latestCenterX;
    std::size_t warnings;
    // The drawer the step was given had drawn nothing before.
    bool freshDrawer;
};

// A picture that fails leaves the latest in place and is reported once for a run of failures;
// the next is drawn as ever, by a drawer that starts afresh.
TEST_F(HeldQueue, AFailedPictureLeavesTheLatestAndTheNextIsDrawnAsEver) {
    const Step steps[] = {
        {Outcome::drawn, 0, 0, 0, true},
        {Outcome::outOfMemory, 10, 0, 1, false},
        {Outcome::failedPart, 20, 0, 1, true},
        {Outcome::drawn, 30, 30, 1, true},
        {Outcome::failedAfterDrawing, 40, 30, 2, false},
        {Outcome::drawn, 50, 50, 2, true},
        {Outcome::drawn, 60, 60, 2, false},
    };
    release();
    Outcome outcome = Outcome::drawn;
    bool freshDrawer = false;
    draw = [&](MapPicture& picture, QPainter& painter, const MapPictureRequest& request,
               const std::atomic<bool>& stop) {
        freshDrawer = picture.layer().isNull();
        switch (outcome) {
            case Outcome::drawn:
                break;
            case Outcome::outOfMemory:
                throw std::bad_alloc();
            case Outcome::failedPart:
                runInParallel(2, [](std::size_t part) {
                    if (part == 1) throw std::runtime_error("part failed");
                });
                break;
            case Outcome::failedAfterDrawing:
                PictureQueue::drawMap(picture, painter, request, stop);
                throw std::runtime_error("failed after drawing");
        }
        return PictureQueue::drawMap(picture, painter, request, stop);
    };
    const WarningLog warnings;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        outcome = step.outcome;
        queue.request(requestFor(step.centerX, i + 1), 1, {});
        queue.wait();
        EXPECT_EQ(freshDrawer, step.freshDrawer);
        EXPECT_EQ(queue.latest().view.centerX, step.latestCenterX);
        EXPECT_EQ(WarningLog::kept().size(), step.warnings);
        if (step.outcome != Outcome::drawn) continue;
        PictureQueue alone(pool);
        alone.request(requestFor(step.centerX, i + 1), 1, {});
        alone.wait();
        EXPECT_EQ(queue.latest().image, alone.latest().image);
    }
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
