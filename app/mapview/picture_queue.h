#pragma once

#include "mapview/map_picture.h"

#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>
#include <QtCore/QObject>
#include <QtCore/QThreadPool>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace quarro {

// Drops data on a thread of pool: the last reference to a data map of the largest world
// takes a GUI thread tens of milliseconds to destroy.
void releaseOnPool(QThreadPool& pool, QVariantMap data);

// A picture of the map drawn for one view.
struct FinishedPicture {
    // In device pixels, its pixel ratio set.
    QImage image;
    MapView view;
    // Raised with every picture finished.
    std::uint64_t serial = 0;
};

// Draws the map's pictures on Qt's thread pool, one at a time, so that the GUI thread never
// waits for one. Of the requests that come while a picture is drawn only the latest waits;
// one for another view also stops the picture being drawn at its next layer, since the
// user has already moved on from it.
class PictureQueue : public QObject {
    Q_OBJECT

public:
    // Pictures are drawn on a thread of pool.
    explicit PictureQueue(QThreadPool& pool, QObject* parent = nullptr);
    ~PictureQueue() override;

    // hints are the render hints of the painter the picture stands in for.
    void request(MapPictureRequest request, qreal ratio, QPainter::RenderHints hints);
    // Returns once no picture is being drawn or waits; those finished are taken in.
    void wait();
    // For a picture drawn at once on the calling thread, once no other is being drawn.
    MapPicture& drawer();
    const FinishedPicture& latest() const { return finished; }

Q_SIGNALS:
    void pictureFinished();

private:
    struct Job {
        MapPictureRequest request;
        qreal ratio;
        QPainter::RenderHints hints;
    };

    void start(Job job);
    void collect();

    QThreadPool& pool;
    MapPicture picture;
    QFuture<FinishedPicture> future;
    QFutureWatcher<FinishedPicture> watcher;
    bool busy = false;
    MapView busyView;
    std::shared_ptr<std::atomic<bool>> busyCancelled;
    std::optional<Job> waiting;
    FinishedPicture finished;
    std::uint64_t finishedCount = 0;
};

}  // namespace quarro
