#include "mapview/texture_placement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quarro {

namespace {

constexpr int candidateCount = 256;
constexpr double clearance = 3;
constexpr double gapAbovePoint = 3;
constexpr double stepMargin = 6;

// Columns are tried outwards from the base, alternating right and left.
constexpr std::array<int, 9> columnOffsets{0, 1, -1, 2, -2, 3, -3, 4, -4};

// Rows likewise, above the base before below it: 0, -1, +1, -2, +2, ...
int rowOffset(int candidate) {
    const int band = candidate / static_cast<int>(columnOffsets.size());
    if (band % 2 == 1) return -(band + 1) / 2;
    return band / 2;
}

bool liesInside(const QRectF& rect, QSizeF area) {
    return rect.left() >= 0 && rect.top() >= 0 && rect.right() <= area.width() &&
           rect.bottom() <= area.height();
}

// A few times the largest picture, so that a picture reaches only a few cells.
constexpr double cellSide = 128;

std::uint64_t cellKey(std::int64_t column, std::int64_t row) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(column)) << 32 |
           static_cast<std::uint32_t>(row);
}

}  // namespace

// Two rectangles that overlap share an inner point, and the cell of that point lies in the
// cell range of both, edges included.
template <typename Visit>
void PlacedTextures::forEachCell(const QRectF& rect, Visit&& visit) {
    const auto first = [](double v) { return static_cast<std::int64_t>(std::floor(v / cellSide)); };
    for (std::int64_t column = first(rect.left()); column <= first(rect.right()); ++column) {
        for (std::int64_t row = first(rect.top()); row <= first(rect.bottom()); ++row)
            visit(cellKey(column, row));
    }
}

void PlacedTextures::append(const QRectF& rect) {
    const auto index = static_cast<std::uint32_t>(grown.size());
    grown.push_back(rect.adjusted(-clearance, -clearance, clearance, clearance));
    forEachCell(grown.back(), [&](std::uint64_t key) { cells[key].push_back(index); });
    for (BlockedCorners& map : corners) map.block(grown.back());
}

const BlockedCorners& PlacedTextures::blockedCorners(QSize shown, QSizeF area) const {
    for (const BlockedCorners& map : corners) {
        if (map.shown() == shown && map.area() == area) return map;
    }
    BlockedCorners& map = corners.emplace_back(shown, area);
    for (const QRectF& rect : grown) map.block(rect);
    return map;
}

bool PlacedTextures::keepsClear(const QRectF& rect) const {
    bool clear = true;
    forEachCell(rect, [&](std::uint64_t key) {
        if (!clear) return;
        const auto found = cells.find(key);
        if (found == cells.end()) return;
        for (const std::uint32_t index : found->second) {
            if (rect.intersects(grown[index])) {
                clear = false;
                return;
            }
        }
    });
    return clear;
}

QSize signalTextureSize(QSize picture, double signalSize) {
    const int side = static_cast<int>(signalSize);
    return picture.scaled(side, side, Qt::KeepAspectRatio);
}

QRectF placeSignalTexture(QPointF point, QSize shown, double signalSize, QSizeF area,
                          const PlacedTextures& placed) {
    const double left0 = point.x() - shown.width() / 2.0;
    const double top0 = point.y() - shown.height() - gapAbovePoint;
    const double step = signalSize + stepMargin;
    const auto candidateAt = [&](int i) {
        const int column = columnOffsets[static_cast<std::size_t>(i) % columnOffsets.size()];
        return QRectF(left0 + column * step, top0 + rowOffset(i) * step, shown.width(),
                      shown.height());
    };
    const BlockedCorners& blocked = placed.blockedCorners(shown, area);
    constexpr int rowLength = static_cast<int>(columnOffsets.size());
    for (int first = 0; first < candidateCount; first += rowLength) {
        // The candidates of a row share its top and bottom: when they stick out above or
        // below the item, none of the row lies inside it.
        const QRectF rowStart = candidateAt(first);
        if (!(rowStart.top() >= 0 && rowStart.bottom() <= area.height())) continue;
        for (int i = first; i < std::min(first + rowLength, candidateCount); ++i) {
            const QRectF candidate = candidateAt(i);
            if (liesInside(candidate, area) && !blocked.blocks(candidate) &&
                placed.keepsClear(candidate))
                return candidate;
        }
    }
    return candidateAt(candidateCount - 1);
}

}  // namespace quarro
