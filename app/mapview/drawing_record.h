#pragma once

#include "mapview/stamp_set.h"

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPen>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quarro {

// Asked every few hundred drawings of a band, with how many that band has drawn so far;
// false stops the band where it is.
using KeepDrawing = std::function<bool(std::size_t drawn)>;

// An image that recorded drawing goes onto, and how a painter drawing onto it stands.
struct DrawingTarget {
    QImage* image = nullptr;
    // Where item point (0, 0) lies, in the image's logical pixels.
    QPointF origin;
    QPainter::RenderHints hints;
    QFont font;
};

// Marks, lines and pictures recorded in the order they are drawn, and drawn later in that
// order: in one band, or in bands of rows side by side, each band drawing every recorded item
// that reaches its rows, in order, through a painter clipped to them, so that each pixel still
// sees the items in their order. Qt cuts a line at the clip's edge and steps along it from
// there, so a line that crosses a band's edge can come out a few levels other than drawn whole,
// all along its part in the band; stamps, marks and pictures come out the same.
class DrawingRecord {
public:
    // Empties the record for drawing onto an image of that many rows, keeping the room it has
    // taken. Rows are counted in device pixels; item point (0, 0) lies at origin, in logical
    // pixels of that pixel ratio.
    void reset(QPointF origin, qreal ratio, int rows);

    // A stamp copied with its point's pixel at pixel, in the image's pixels.
    void stamp(const MarkStamp& mark, QPoint pixel);
    // A mark of set drawn anew at an item point; set must outlive the drawing of the record.
    void mark(const StampSet& set, QPointF point);
    // A line with a pen of one solid colour.
    void line(const QPen& pen, QPointF from, QPointF to);
    void picture(const QRectF& place, const QImage& picture);

    bool empty() const { return items.empty(); }
    // Whether anything recorded is painted by Qt rather than copied from a stamp.
    bool paintsWithQt() const { return !marks.empty() || !lines.empty() || !pictures.empty(); }
    // The rows of the image that the items reach, added up over the items: what drawing them
    // costs, roughly.
    std::size_t rowsReached() const { return reachedRows; }

    // Draws every item in order: stamps into pixels, within clip, and the rest through the
    // painter that painter gives, asked for only when such an item comes. False when keep
    // said to stop.
    bool drawInOneBand(const std::function<QPainter&()>& painter, StampTarget pixels,
                       const QRect& clip, const KeepDrawing& keep) const;
    // The same onto the target, in that many bands of rows of about equal cost, side by side.
    bool drawInBands(const DrawingTarget& target, std::size_t bands, const KeepDrawing& keep) const;
    void clear();

private:
    struct Stamp {
        const MarkStamp* mark;
        QPoint pixel;
    };
    struct Mark {
        const StampSet* marks;
        QPointF point;
    };
    struct Line {
        // In pens.
        std::size_t pen;
        QPointF from;
        QPointF to;
    };
    struct Picture {
        QRectF place;
        QImage picture;
    };
    enum class Kind : std::uint8_t { stamp, mark, line, picture };
    // Small, so that every band runs through all of them quickly: what is drawn lies in the
    // list of its kind.
    struct Item {
        // The image rows the item may change, first and last.
        int top;
        int bottom;
        Kind kind;
        std::uint32_t at;
    };

    void add(const QRectF& reach, Kind kind, std::size_t at);
    void addRows(int top, int bottom, Kind kind, std::size_t at);
    std::vector<int> bandEdges(std::size_t bands) const;

    QPointF origin;
    qreal ratio = 1;
    int rows = 0;
    // In drawing order.
    std::vector<Item> items;
    std::vector<Stamp> stamps;
    std::vector<Mark> marks;
    std::vector<Line> lines;
    std::vector<Picture> pictures;
    // The solid pens of the lines, each once.
    std::vector<QPen> pens;
    std::size_t reachedRows = 0;
};

}  // namespace quarro
