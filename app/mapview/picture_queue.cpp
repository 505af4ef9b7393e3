#include "mapview/picture_queue.h"
#include "platform/thread_handover.h"

#include <cmath>
#include <utility>

namespace quarro {

namespace {

// The picture is empty when it was cancelled or the item has no area.
FinishedPicture drawPicture(MapPicture& picture, const MapPictureRequest& request, qreal ratio,
                            QPainter::RenderHints hints, const std::atomic<bool>& cancelled) {
    const QSizeF size = request.view.size;
    if (size.width() < 1 || size.height() < 1) return {};
    QImage image(static_cast<int>(std::ceil(size.width() * ratio)),
                 static_cast<int>(std::ceil(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(hints);
    if (!picture.draw(painter, request, &cancelled)) return {};
    painter.end();
    return {std::move(image), request.view, 0};
}

}  // namespace

void releaseOnPool(QThreadPool& pool, QVariantMap data) {
    startOnPool(pool, [data = std::move(data)]() mutable { data = QVariantMap(); });
}

PictureQueue::PictureQueue(QThreadPool& pool, QObject* parent) : QObject(parent), pool(pool) {
    connect(&watcher, &QFutureWatcher<FinishedPicture>::finished, this, &PictureQueue::collect);
}

PictureQueue::~PictureQueue() {
    // The picture being drawn uses this queue's drawer.
    if (busyCancelled) busyCancelled->store(true);
    future.waitForFinished();
    takeOver(this);
}

void PictureQueue::request(MapPictureRequest request, qreal ratio, QPainter::RenderHints hints) {
    Job job{std::move(request), ratio, hints};
    if (!busy) {
        start(std::move(job));
        return;
    }
    if (job.request.view != busyView) busyCancelled->store(true);
    if (waiting) releaseOnPool(pool, std::move(waiting->request.data));
    waiting = std::move(job);
}

void PictureQueue::start(Job job) {
    busy = true;
    busyView = job.request.view;
    busyCancelled = std::make_shared<std::atomic<bool>>(false);
    future = runOnPool(pool, this, [this, job = std::move(job), cancelled = busyCancelled] {
        return drawPicture(picture, job.request, job.ratio, job.hints, *cancelled);
    });
    watcher.setFuture(future);
}

// Also reached by a late notice of a picture already taken in by wait(): only a finished
// picture that is still being waited for is taken.
void PictureQueue::collect() {
    if (!busy || !future.isFinished()) return;
    takeOver(this);
    busy = false;
    FinishedPicture made = future.result();
    if (!made.image.isNull()) {
        made.serial = ++finishedCount;
        finished = std::move(made);
        Q_EMIT pictureFinished();
    }
    if (waiting) {
        Job next = std::move(*waiting);
        waiting.reset();
        start(std::move(next));
    }
}

void PictureQueue::wait() {
    while (busy) {
        future.waitForFinished();
        collect();
    }
}

MapPicture& PictureQueue::drawer() {
    wait();
    return picture;
}

}  // namespace quarro
