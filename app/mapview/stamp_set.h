#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QPainter;

namespace quarro {

// Draws one mark centred on a point, the way the map draws it straight onto its painter.
using MarkPainter = std::function<void(QPainter&, QPointF)>;

// Room around the point in which every mark is drawn: the largest, a marker with its state
// number, stays well inside.
inline constexpr QRect markRoom{-48, -48, 128, 96};

// Sub-pixel steps per pixel along each axis at which marks are prepared: a mark lands at most
// a sixteenth of a pixel from where it would be stroked, which moves only its edge pixels.
inline constexpr int stampPhases = 8;

// A mark drawn once into a small premultiplied image, cropped to the pixels it touches.
struct MarkStamp {
    QImage image;
    // The image's pixels from the pixel that holds the mark's point, kept beside the image so
    // that the many stamps that miss a band of rows are passed over without asking it.
    QRect area;

    // Where the mark's pixels lie when its point is on pixel.
    QRect placeAt(QPoint pixel) const { return area.translated(pixel); }
};

// Premultiplied ARGB pixels that stamps are composited over, rows of stride pixels.
struct StampTarget {
    std::uint32_t* pixels;
    qsizetype stride;
};

// Where a point falls: its pixel and the sub-pixel step at or before it along each axis.
struct StampPosition {
    QPoint pixel;
    int phaseX = 0;
    int phaseY = 0;
};

StampPosition stampPosition(QPointF point);

// The stamps of one mark at every sub-pixel step, each drawn on first use.
class StampSet {
public:
    explicit StampSet(MarkPainter draw);

    const MarkStamp& at(int phaseX, int phaseY);
    void drawDirect(QPainter& painter, QPointF point) const { draw(painter, point); }

private:
    MarkPainter draw;
    std::array<std::optional<MarkStamp>, stampPhases * stampPhases> stamps;
};

// Composites the stamp over target with its point's pixel at pixel, within clip only.
void blendStamp(StampTarget target, const MarkStamp& stamp, QPoint pixel, const QRect& clip);

}  // namespace quarro
