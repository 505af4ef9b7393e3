#pragma once

#include "mapview/map_picture.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

namespace quarro {

// A picture of the map drawn for one view.
struct FinishedPicture {
    // In device pixels, its pixel ratio set.
    QImage image;
    MapView view;
    // Raised with every picture finished.
    std::uint64_t serial = 0;
};

// What one picture is drawn from: hints are the render hints of the painter it stands in for.
struct PictureOrder {
    MapPictureRequest request;
    qreal ratio = 1;
    QPainter::RenderHints hints;
};

// One picture handed from the thread that asks for it to the thread that draws it. Exactly one
// thread draws it, the first to run it: a thread of the pool, or the asking thread when it must
// have the picture at once. The asking thread may instead drop it while nobody runs it, and
// then nobody ever draws it.
class PictureJob {
public:
    explicit PictureJob(PictureOrder order) : order(std::move(order)) {}
    PictureJob(const PictureJob&) = delete;
    PictureJob& operator=(const PictureJob&) = delete;

    // Read by the drawing thread, until the job is finished.
    PictureOrder order;

    // Asks the drawing to stop at its next check; the picture is then left unfinished.
    void stop() { stopped.store(true); }
    const std::atomic<bool>& stopFlag() const { return stopped; }

    // Unless another thread ran it or it was dropped, draws it on the calling thread with draw
    // and keeps what draw made or threw; then calls notify, before any thread waiting for it
    // returns, so that what notify reaches cannot have gone while the picture is drawn.
    void run(const std::function<FinishedPicture()>& draw, const std::function<void()>& notify);
    // Drops it when nobody runs it yet; otherwise stops it and waits until it is finished.
    void abandon();
    void waitUntilFinished();
    bool isFinished() const;
    // What it made, or what it threw thrown again; once finished, and only once.
    FinishedPicture take();

private:
    enum class Stage { queued, drawing, finished, dropped };

    std::atomic<bool> stopped = false;
    mutable std::mutex mutex;
    std::condition_variable settled;
    Stage stage = Stage::queued;
    FinishedPicture made;
    std::exception_ptr failure;
};

}  // namespace quarro
