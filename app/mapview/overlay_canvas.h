#pragma once

#include "mapview/stamp_set.h"

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QImage>

#include <memory>
#include <vector>

class QPainter;

namespace quarro {

// Where the overlays of one paint are drawn. Marks that repeat by the thousand are copied
// from prepared stamps into an image of the item grown by a margin, which is composited over
// the item once; texts and pictures are drawn through a painter on the same image, in turn
// with the stamps. With preparation switched off every mark is drawn straight onto the
// item's painter instead, which is the picture the stamps stand in for.
class OverlayCanvas {
public:
    // Room around the item for marks whose point lies just outside it.
    static constexpr int margin = 64;

    OverlayCanvas(QImage& image, QSize itemSize, QPainter* itemPainter, bool prepared);
    ~OverlayCanvas();
    OverlayCanvas(const OverlayCanvas&) = delete;
    OverlayCanvas& operator=(const OverlayCanvas&) = delete;

    void stamp(StampSet& stamps, QPointF point);
    // A painter in item coordinates for the marks drawn anew; bounds is where they may reach.
    QPainter& painter(const QRectF& bounds);
    // Whether a mark drawn within bounds could change a pixel; one that cannot need not be
    // drawn at all.
    bool reaches(const QRectF& bounds) const;
    // Composites what was drawn over the item's painter.
    void finish();

private:
    struct PendingStamp {
        const MarkStamp* mark;
        QPoint pixel;
    };

    void flush();

    QImage& image;
    QPainter* itemPainter;
    bool prepared;
    std::unique_ptr<QPainter> imagePainter;
    QRect touched;
    // Stamps not yet copied, in the order they were made.
    std::vector<PendingStamp> pending;
};

}  // namespace quarro
