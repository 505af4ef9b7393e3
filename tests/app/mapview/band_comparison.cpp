#include "band_comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quarro {

namespace {

int channelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// Marks, row by row, every pixel whose centre lies within reach of the line, and a few more:
// in each row, the pixels across the part of the line within reach of the row's centre line,
// widened by reach.
void markNear(const QLineF& line, double reach, int width, int height, std::vector<bool>& near) {
    const double top = std::min(line.y1(), line.y2());
    const double bottom = std::max(line.y1(), line.y2());
    const int firstRow = std::max(static_cast<int>(std::floor(top - reach)), 0);
    const int lastRow = std::min(static_cast<int>(std::ceil(bottom + reach)), height - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        const double centre = y + 0.5;
        const double low = std::max(centre - reach, top);
        const double high = std::min(centre + reach, bottom);
        // The line's x where it lies within the rows from low to high.
        const auto xAt = [&](double rowY) {
            if (line.dy() == 0) return line.x1();
            return line.x1() + (rowY - line.y1()) * line.dx() / line.dy();
        };
        const double left =
            line.dy() == 0 ? std::min(line.x1(), line.x2()) : std::min(xAt(low), xAt(high));
        const double right =
            line.dy() == 0 ? std::max(line.x1(), line.x2()) : std::max(xAt(low), xAt(high));
        const int first = std::max(static_cast<int>(std::floor(left - reach)), 0);
        const int last = std::min(static_cast<int>(std::ceil(right + reach)), width - 1);
        for (int x = first; x <= last; ++x) near[static_cast<std::size_t>(y) * width + x] = true;
    }
}

}  // namespace

BandDifference compareBands(const QImage& oneBand, const QImage& banded,
                            const std::vector<QLineF>& lines, double reach) {
    const qreal ratio = oneBand.devicePixelRatio();
    const int width = oneBand.width();
    const int height = oneBand.height();
    std::vector<bool> near(static_cast<std::size_t>(width) * height, false);
    for (const QLineF& line : lines)
        markNear(QLineF(line.p1() * ratio, line.p2() * ratio), reach, width, height, near);
    BandDifference result;
    for (int y = 0; y < height; ++y) {
        const auto* expected = reinterpret_cast<const QRgb*>(oneBand.constScanLine(y));
        const auto* seen = reinterpret_cast<const QRgb*>(banded.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool nearLine = near[static_cast<std::size_t>(y) * width + x];
            if (!nearLine) ++result.comparedAway;
            const int difference = channelDifference(expected[x], seen[x]);
            if (difference == 0) continue;
            if (nearLine)
                result.nearLines = std::max(result.nearLines, difference);
            else
                ++result.awayFromLines;
        }
    }
    return result;
}

}  // namespace quarro
