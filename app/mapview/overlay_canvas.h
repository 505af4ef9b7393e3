#pragma once

#include "mapview/drawing_record.h"
#include "mapview/stamp_set.h"

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QImage>

#include <array>
#include <cstddef>
#include <exception>
#include <latch>
#include <memory>
#include <optional>

class QPainter;
class QPen;

namespace quarro {

// What the canvas keeps from one paint to the next: a large paint would otherwise fault in its
// image and its record afresh every time.
struct CanvasStorage {
    QImage image;
    // One being recorded while the other may be drawn.
    std::array<DrawingRecord, 2> records;
};

// Where the overlays of one paint are drawn. Marks that repeat by the thousand are copied
// from prepared stamps into an image of the item grown by a margin, which is composited over
// the item once; lines, pictures and texts are drawn through a painter on the same image, in
// turn with the stamps. With preparation switched off every mark is drawn anew onto the item's
// painter instead, which is the picture the stamps stand in for. Marks, lines and pictures are
// recorded, and drawn in their order when flushed: where there are many, in bands of rows side
// by side (see DrawingRecord).
class OverlayCanvas {
public:
    // Room around the item for marks whose point lies just outside it.
    static constexpr int margin = 64;

    // bands: how many bands of rows to draw in; 0 as many as pay off, 1 draws everything in
    // one band on the thread that flushes.
    OverlayCanvas(CanvasStorage& storage, QSize itemSize, QPainter* itemPainter, bool prepared,
                  std::size_t bands);
    ~OverlayCanvas();
    OverlayCanvas(const OverlayCanvas&) = delete;
    OverlayCanvas& operator=(const OverlayCanvas&) = delete;

    void stamp(StampSet& stamps, QPointF point);
    void line(const QPen& pen, QPointF from, QPointF to);
    void picture(const QRectF& place, const QImage& picture);
    // A painter in item coordinates for texts, once what was recorded is drawn; bounds is
    // where they may reach.
    QPainter& painter(const QRectF& bounds);
    // Whether a mark drawn within bounds could change a pixel; one that cannot need not be
    // drawn at all.
    bool reaches(const QRectF& bounds) const;
    // When what was recorded is for Qt to paint and worth drawing in bands, starts drawing it
    // so on other threads and returns at once, so that more can be recorded meanwhile; where
    // no thread is free, it is drawn here. Stamps alone are copied faster than they would be
    // handed over. Whatever comes next waits for that drawing first.
    void drawAside(const KeepDrawing& keep);
    // Draws what was recorded; false when keep said to stop, the drawing left unfinished.
    bool flush(const KeepDrawing& keep);
    // Draws what is left and composites what was drawn over the item's painter.
    void finish();
    // Drops what is left, for a paint given up: the image is left clean for the next.
    void abandon();

private:
    // A drawing started aside, and how it ended.
    struct Aside {
        std::latch done{1};
        bool finished = false;
        std::exception_ptr failure;
    };

    // Waits for the drawing aside, if any: false once one was told to stop.
    bool awaitAside();
    bool drawRecord(const KeepDrawing& keep);
    void touch(const QRectF& bounds);
    QPainter& ownPainter();
    std::size_t bandsFor(const DrawingRecord& drawing) const;
    void clearTouched();

    QImage& image;
    QPainter* itemPainter;
    bool prepared;
    std::size_t bands;
    std::array<DrawingRecord, 2>& records;
    // The one being recorded.
    DrawingRecord* record;
    // The image under the item's painter when it can be drawn on in bands.
    std::optional<DrawingTarget> target;
    std::unique_ptr<Aside> aside;
    // A drawing aside was told to stop: the paint is given up.
    bool stopped = false;
    std::unique_ptr<QPainter> imagePainter;
    QRect touched;
};

}  // namespace quarro
