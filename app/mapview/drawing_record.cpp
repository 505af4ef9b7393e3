#include "mapview/drawing_record.h"
#include "mapview/parallel_parts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace quarro {

namespace {

// A band asks whether to go on after this many drawings: a few milliseconds of work at most.
constexpr std::size_t drawingsBetweenChecks = 256;
// Room beyond an item's outline for the antialiased edge of its pixels.
constexpr double edgeRoom = 2;

// A painter of its own for one band, onto the target's pixels and clipped to the band's rows,
// opened on the band's first drawing that needs one.
class BandPainter {
public:
    BandPainter(const DrawingTarget& target, const QRect& rows) : target(target), rows(rows) {}

    QPainter& get() {
        if (painter) return *painter;
        QImage& image = *target.image;
        // Every band paints into the same pixels through a view of its own, since one image
        // takes one painter at a time; the pixels are those the target's painter has drawn
        // into, whether or not the image is shared, so they are not detached here.
        view = QImage(const_cast<uchar*>(image.constBits()), image.width(), image.height(),
                      image.bytesPerLine(), image.format());
        view.setDevicePixelRatio(image.devicePixelRatio());
        painter.emplace(&view);
        painter->setRenderHints(target.hints);
        painter->setFont(target.font);
        const qreal ratio = image.devicePixelRatio();
        painter->setClipRect(QRectF(rows.left() / ratio, rows.top() / ratio, rows.width() / ratio,
                                    rows.height() / ratio));
        painter->translate(target.origin);
        return *painter;
    }

private:
    const DrawingTarget& target;
    QRect rows;
    QImage view;
    std::optional<QPainter> painter;
};

}  // namespace

void DrawingRecord::stamp(const MarkStamp& mark, QPoint pixel) {
    const QRect place = mark.placeAt(pixel);
    addRows(place.top(), place.bottom(), Kind::stamp, stamps.size());
    stamps.push_back({&mark, pixel});
}

void DrawingRecord::mark(const StampSet& set, QPointF point) {
    add(QRectF(markRoom).translated(point), Kind::mark, marks.size());
    marks.push_back({&set, point});
}

void DrawingRecord::line(const QPen& pen, QPointF from, QPointF to) {
    auto known = std::find(pens.begin(), pens.end(), pen);
    if (known == pens.end()) known = pens.insert(pens.end(), pen);
    const double reach = pen.widthF();
    add(QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach), Kind::line,
        lines.size());
    lines.push_back({static_cast<std::size_t>(known - pens.begin()), from, to});
}

void DrawingRecord::picture(const QRectF& place, const QImage& picture) {
    add(place, Kind::picture, pictures.size());
    pictures.push_back({place, picture});
}

void DrawingRecord::add(const QRectF& reach, Kind kind, std::size_t at) {
    const auto row = [this](double y) { return (y + origin.y()) * ratio; };
    addRows(static_cast<int>(std::floor(row(reach.top()) - edgeRoom)),
            static_cast<int>(std::ceil(row(reach.bottom()) + edgeRoom)), kind, at);
}

void DrawingRecord::addRows(int top, int bottom, Kind kind, std::size_t at) {
    const int first = std::max(top, 0);
    const int last = std::min(bottom, rows - 1);
    if (first <= last) reachedRows += static_cast<std::size_t>(last - first + 1);
    items.push_back({top, bottom, kind, static_cast<std::uint32_t>(at)});
}

void DrawingRecord::reset(QPointF newOrigin, qreal newRatio, int newRows) {
    clear();
    origin = newOrigin;
    ratio = newRatio;
    rows = newRows;
}

void DrawingRecord::clear() {
    items.clear();
    stamps.clear();
    marks.clear();
    lines.clear();
    pictures.clear();
    pens.clear();
    reachedRows = 0;
}

bool DrawingRecord::drawInOneBand(const std::function<QPainter&()>& painter, StampTarget pixels,
                                  const QRect& clip, const KeepDrawing& keep) const {
    // Pens of this band's own: the bands drawing side by side would otherwise all count
    // references to the same few pens, tens of thousands of times, on the same cache lines.
    std::vector<QPen> ownPens;
    for (const QPen& pen : pens)
        ownPens.emplace_back(QBrush(pen.color()), pen.widthF(), pen.style(), pen.capStyle(),
                             pen.joinStyle());
    constexpr std::size_t noPen = -1;
    std::size_t penSet = noPen;
    std::size_t drawn = 0;
    for (const Item& item : items) {
        if (item.bottom < clip.top() || item.top > clip.bottom()) continue;
        switch (item.kind) {
            case Kind::stamp: {
                const Stamp& stamp = stamps[item.at];
                blendStamp(pixels, *stamp.mark, stamp.pixel, clip);
                break;
            }
            case Kind::mark: {
                const Mark& mark = marks[item.at];
                mark.marks->drawDirect(painter(), mark.point);
                // A mark sets pens of its own.
                penSet = noPen;
                break;
            }
            case Kind::line: {
                const Line& line = lines[item.at];
                QPainter& onto = painter();
                if (line.pen != penSet) onto.setPen(ownPens[line.pen]);
                penSet = line.pen;
                onto.drawLine(line.from, line.to);
                break;
            }
            case Kind::picture: {
                const Picture& picture = pictures[item.at];
                painter().drawImage(picture.place, picture.picture);
                break;
            }
        }
        if (++drawn % drawingsBetweenChecks == 0 && !keep(drawn)) return false;
    }
    return true;
}

bool DrawingRecord::drawInBands(const DrawingTarget& target, std::size_t bands,
                                const KeepDrawing& keep) const {
    QImage& image = *target.image;
    const StampTarget pixels{
        reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image.constBits())),
        image.bytesPerLine() / 4};
    const std::vector<int> edges = bandEdges(bands);
    std::atomic<bool> finished = true;
    // Only Qt's painting needs threads of its pool; stamps are copied on the map's own.
    const auto run = paintsWithQt() ? runOnPoolThreads : runInParallel;
    run(edges.size() - 1, [&](std::size_t band) {
        // Once one band is told to stop, the bands not yet begun are not begun.
        if (!finished) return;
        const QRect rows(0, edges[band], image.width(), edges[band + 1] - edges[band]);
        BandPainter painter(target, rows);
        if (!drawInOneBand([&]() -> QPainter& { return painter.get(); }, pixels, rows, keep))
            finished = false;
    });
    return finished;
}

// Edges of rows between which the items reach about as many rows each; bands that would take
// no row are left out.
std::vector<int> DrawingRecord::bandEdges(std::size_t bands) const {
    std::vector<std::size_t> starting(static_cast<std::size_t>(rows) + 1, 0);
    std::vector<std::size_t> ending(static_cast<std::size_t>(rows) + 1, 0);
    for (const Item& item : items) {
        const int first = std::max(item.top, 0);
        const int last = std::min(item.bottom, rows - 1);
        if (first > last) continue;
        ++starting[static_cast<std::size_t>(first)];
        ++ending[static_cast<std::size_t>(last) + 1];
    }
    std::vector<int> edges{0};
    std::size_t reaching = 0;
    std::size_t cost = 0;
    for (int row = 0; row < rows; ++row) {
        reaching += starting[static_cast<std::size_t>(row)];
        reaching -= ending[static_cast<std::size_t>(row)];
        cost += reaching;
        // The band ends once its share of the whole is reached.
        const std::size_t share = reachedRows * edges.size() / bands;
        if (cost >= share && edges.size() < bands && row + 1 > edges.back())
            edges.push_back(row + 1);
    }
    if (edges.back() < rows) edges.push_back(rows);
    return edges;
}

}  // namespace quarro
