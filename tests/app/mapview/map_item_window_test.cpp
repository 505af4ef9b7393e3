#include "pipeline/data_map_keys.h"
#include "map_fixtures.h"
#include "map_item_probe.h"
#include "platform/thread_handover.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace quarro {

namespace {

const QSizeF firstSize{200, 150};
const QPointF itemPlace{40, 30};
// What lies around and behind the item.
const QColor behind{Qt::magenta};

// The one thread the item's pictures are drawn on, which the test can hold busy: a picture
// asked for meanwhile is not drawn until it lets go.
class GatedPool {
public:
    GatedPool() { pool.setMaxThreadCount(1); }
    ~GatedPool() {
        open();
        pool.waitForDone();
    }
    GatedPool(const GatedPool&) = delete;
    GatedPool& operator=(const GatedPool&) = delete;

    void close() {
        startOnPool(pool, [this] { gate.acquire(); });
        closed = true;
    }
    void open() {
        if (closed) gate.release();
        closed = false;
    }

    QThreadPool pool;

private:
    QSemaphore gate;
    bool closed = false;
};

// A cross of two links through the middle of the pixels at the centre of a view of the first
// size, scale 1, centred on the world origin.
QVariantMap crossData() {
    return liveData({nodeAt(1, {10.5, 75.5}, firstSize, 2), nodeAt(2, {190.5, 75.5}, firstSize),
                     nodeAt(3, {100.5, 10.5}, firstSize, 4), nodeAt(4, {100.5, 140.5}, firstSize)});
}

QVariantMap statusData() { return {{quarro::key::Live, false}}; }

// Pixels of the link colour in a band of the window around the item's horizontal line at y
// (item coordinates), left of its vertical one, from x to x + width.
int linkPixelsAlong(const QImage& grab, double x, double y, double width) {
    const QRectF band(itemPlace + QPointF(x, y - 1), QSizeF(width, 3));
    return countNear(grab, band.toAlignedRect(), palette::link);
}

struct Interlude {
    const char* name;
    // The item has no area for a moment.
    bool shrunkToNothing;
    // A status map is written and shown before live data comes back.
    bool statusBetween;
};

// While the picture for the item's new size is held back, the window shows the last picture
// placed for the view the item has now: the world's centre at the item's new centre, cut to
// the item.
TEST(MapItemInWindow, ShowsTheLastPictureWhileTheNextIsDrawn) {
    const Interlude interludes[] = {
        {"resized", false, false},
        {"without area for a moment", true, false},
        {"after a status map", false, true},
    };
    for (const Interlude& interlude : interludes) {
        SCOPED_TRACE(interlude.name);
        GatedPool pictures;
        QQuickWindow window;
        window.setColor(behind);
        window.resize(360, 280);
        auto* item = new MapItem(window.contentItem());
        item->setPosition(itemPlace);
        item->setSize(firstSize);
        MapItemProbe(*item).drawPicturesOn(pictures.pool);
        MapItemProbe(*item).setView(0, 0, 1);
        item->setSnapshotData(crossData());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return linkPixelsAlong(window.grabWindow(), 15, 75, 70) > 50; }));
        if (interlude.shrunkToNothing) {
            item->setSize({0, 0});
            window.grabWindow();
        }
        if (interlude.statusBetween) {
            item->setSnapshotData(statusData());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return linkPixelsAlong(window.grabWindow(), 15, 75, 70) == 0; }));
            // The map's background over the whole item, as a picture of no network would be.
            const QRect area = QRectF(itemPlace, firstSize).toRect();
            EXPECT_EQ(countNear(window.grabWindow(), area, palette::background),
                      area.width() * area.height());
        }
        pictures.close();
        if (interlude.statusBetween) item->setSnapshotData(crossData());
        item->setSize({280, 200});
        const QImage grab = window.grabWindow();
        // The picture of 200 x 150 stands centred in the item of 280 x 200.
        EXPECT_GT(linkPixelsAlong(grab, 55, 100, 70), 50);
        EXPECT_EQ(linkPixelsAlong(grab, 55, 75, 70), 0);
        item->setSize({140, 100});
        const QImage shrunk = window.grabWindow();
        // Now it reaches 30 pixels beyond the item's left edge, where nothing of it shows.
        EXPECT_GT(linkPixelsAlong(shrunk, 5, 50, 60), 40);
        EXPECT_EQ(linkPixelsAlong(shrunk, -25, 50, 20), 0);
        pictures.open();
        delete item;
    }
}

}  // namespace

}  // namespace quarro
