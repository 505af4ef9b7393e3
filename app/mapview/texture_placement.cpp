#include "texture_placement.h"

#include <array>

namespace {

constexpr int candidateCount = 256;
constexpr double clearance = 3;
constexpr double gapAbovePoint = 3;
constexpr double stepMargin = 6;

// Columns are tried outwards from the base, alternating right and left.
constexpr std::array<int, 9> columnOffsets{0, 1, -1, 2, -2, 3, -3, 4, -4};

// Rows likewise, above the base before below it: 0, -1, +1, -2, +2, ...
int rowOffset(int candidate)
{
    const int band = candidate / static_cast<int>(columnOffsets.size());
    if (band % 2 == 1)
        return -(band + 1) / 2;
    return band / 2;
}

bool liesInside(const QRectF &rect, QSizeF area)
{
    return rect.left() >= 0 && rect.top() >= 0 && rect.right() <= area.width()
        && rect.bottom() <= area.height();
}

bool keepsClear(const QRectF &rect, const QList<QRectF> &placed)
{
    for (const QRectF &other : placed) {
        if (rect.intersects(other.adjusted(-clearance, -clearance, clearance, clearance)))
            return false;
    }
    return true;
}

} // namespace

QSize signalTextureSize(QSize picture, double signalSize)
{
    const int side = static_cast<int>(signalSize);
    return picture.scaled(side, side, Qt::KeepAspectRatio);
}

QRectF placeSignalTexture(QPointF point, QSize shown, double signalSize, QSizeF area,
                          const QList<QRectF> &placed)
{
    const double left0 = point.x() - shown.width() / 2.0;
    const double top0 = point.y() - shown.height() - gapAbovePoint;
    const double step = signalSize + stepMargin;
    QRectF candidate;
    for (int i = 0; i < candidateCount; ++i) {
        const int column = columnOffsets[static_cast<std::size_t>(i) % columnOffsets.size()];
        candidate = QRectF(left0 + column * step, top0 + rowOffset(i) * step, shown.width(),
                           shown.height());
        if (liesInside(candidate, area) && keepsClear(candidate, placed))
            return candidate;
    }
    return candidate;
}
