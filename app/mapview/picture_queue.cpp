#include "mapview/picture_queue.h"

#include <QtCore/QDebug>

#include <cmath>
#include <exception>
#include <utility>

namespace quarro {

namespace {

// The picture is empty when it was stopped or the item has no area.
FinishedPicture drawPicture(MapPicture& picture, const PictureQueue::DrawMap& draw,
                            const PictureOrder& order, const std::atomic<bool>& stop) {
    const QSizeF size = order.request.view.size;
    if (size.width() < 1 || size.height() < 1) return {};
    QImage image(static_cast<int>(std::ceil(size.width() * order.ratio)),
                 static_cast<int>(std::ceil(size.height() * order.ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(order.ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(order.hints);
    if (!draw(picture, painter, order.request, stop)) return {};
    painter.end();
    return {std::move(image), order.request.view, 0};
}

}  // namespace

void releaseOnPool(QThreadPool& pool, QVariantMap data) {
    startOnPool(pool, [data = std::move(data)]() mutable { data = QVariantMap(); });
}

bool PictureQueue::drawMap(MapPicture& picture, QPainter& painter, const MapPictureRequest& request,
                           const std::atomic<bool>& stop) {
    return picture.draw(painter, request, &stop);
}

PictureQueue::PictureQueue(QThreadPool& pool, DrawMap draw, QObject* parent)
    : QObject(parent), pool(pool), draw(std::move(draw)), picture(std::make_unique<MapPicture>()) {}

PictureQueue::~PictureQueue() {
    // The picture being drawn uses this queue's drawer.
    if (busy) busy->abandon();
}

void PictureQueue::request(MapPictureRequest request, qreal ratio, QPainter::RenderHints hints) {
    PictureOrder order{std::move(request), ratio, hints};
    if (!busy) {
        start(std::move(order));
        return;
    }
    if (order.request.view != busy->order.request.view) busy->stop();
    if (waiting) releaseOnPool(pool, std::move(waiting->request.data));
    waiting = std::move(order);
}

void PictureQueue::start(PictureOrder order) {
    busy = std::make_shared<PictureJob>(std::move(order));
    startOnPool(pool,
                [job = busy, draw = drawing(*busy), notify = notice()] { job->run(draw, notify); });
}

// Reaches this queue only while the job is drawn, which the queue outlives.
std::function<FinishedPicture()> PictureQueue::drawing(const PictureJob& job) {
    return [this, &job] { return drawPicture(*picture, draw, job.order, job.stopFlag()); };
}

// Always queued, also from a picture drawn at once on this queue's thread, whose job is still
// locked then.
std::function<void()> PictureQueue::notice() {
    return [this] { inbox.post([this] { collect(); }); };
}

// Also reached by a late notice of a picture already taken in by wait(): only a finished
// picture that is still being waited for is taken.
void PictureQueue::collect() {
    if (!busy || !busy->isFinished()) return;
    const std::shared_ptr<PictureJob> job = std::exchange(busy, nullptr);
    releaseOnPool(pool, std::move(job->order.request.data));
    takeIn(*job);
    if (waiting) {
        PictureOrder next = std::move(*waiting);
        waiting.reset();
        start(std::move(next));
    }
}

void PictureQueue::takeIn(PictureJob& job) {
    FinishedPicture made;
    try {
        made = job.take();
    } catch (const std::exception& failure) {
        fail(failure.what());
        return;
    } catch (...) {
        fail("unknown exception");
        return;
    }
    if (made.image.isNull()) return;
    failing = false;
    made.serial = ++finishedCount;
    finished = std::move(made);
    Q_EMIT pictureFinished();
}

void PictureQueue::fail(const char* what) {
    // A drawer left halfway through a picture (its overlay image not cleared, its caches half
    // made) is not trusted with the next one.
    picture = std::make_unique<MapPicture>();
    if (std::exchange(failing, true)) return;
    qWarning().nospace() << "The map's picture was not drawn (" << what
                         << "); the last one stays shown";
}

void PictureQueue::wait() {
    while (busy) {
        busy->run(drawing(*busy), notice());
        busy->waitUntilFinished();
        collect();
    }
}

MapPicture& PictureQueue::drawer() {
    wait();
    return *picture;
}

}  // namespace quarro
