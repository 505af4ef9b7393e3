#pragma once

#include "mapview/map_picture.h"
#include "mapview/picture_job.h"
#include "platform/thread_handover.h"

#include <QtCore/QObject>
#include <QtCore/QThreadPool>
#include <QtCore/QVariantMap>
#include <QtGui/QPainter>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace quarro {

// Drops data on a thread of pool: the last reference to a data map of the largest world
// takes a GUI thread tens of milliseconds to destroy.
void releaseOnPool(QThreadPool& pool, QVariantMap data);

// Draws the map's pictures on Qt's thread pool, one at a time, so that the GUI thread never
// waits for one. Of the requests that come while a picture is drawn only the latest waits;
// one for another view also stops the picture being drawn at its next check, since the
// user has already moved on from it. A picture that fails leaves the latest one in place.
class PictureQueue : public QObject {
    Q_OBJECT

public:
    // Draws the map for request onto painter with picture, as MapPicture::draw does; answers
    // false when stop was set before it finished.
    using DrawMap =
        std::function<bool(MapPicture& picture, QPainter& painter, const MapPictureRequest& request,
                           const std::atomic<bool>& stop)>;
    static bool drawMap(MapPicture& picture, QPainter& painter, const MapPictureRequest& request,
                        const std::atomic<bool>& stop);

    // Pictures are drawn on a thread of pool, with draw.
    explicit PictureQueue(QThreadPool& pool, DrawMap draw = drawMap, QObject* parent = nullptr);
    // Draws nothing: a picture not yet started never is, one being drawn is stopped and
    // waited for until its next check.
    ~PictureQueue() override;

    // hints are the render hints of the painter the picture stands in for.
    void request(MapPictureRequest request, qreal ratio, QPainter::RenderHints hints);
    // Returns once no picture is being drawn or waits; those finished are taken in. One that
    // no thread of the pool has started yet is drawn on the calling thread.
    void wait();
    // For a picture drawn at once on the calling thread, once no other is being drawn.
    MapPicture& drawer();
    const FinishedPicture& latest() const { return finished; }

Q_SIGNALS:
    void pictureFinished();

private:
    void start(PictureOrder order);
    std::function<FinishedPicture()> drawing(const PictureJob& job);
    std::function<void()> notice();
    void collect();
    void takeIn(PictureJob& job);
    void fail(const char* what);

    QThreadPool& pool;
    DrawMap draw;
    std::unique_ptr<MapPicture> picture;
    std::shared_ptr<PictureJob> busy;
    std::optional<PictureOrder> waiting;
    FinishedPicture finished;
    std::uint64_t finishedCount = 0;
    // Since the last picture finished, every one has failed; the first failure was reported.
    bool failing = false;
    // Where the thread that drew a picture tells that it is finished.
    HandOverInbox inbox{this};
};

}  // namespace quarro
