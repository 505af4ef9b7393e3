#include "band_comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quarro {

namespace {

double distanceToSegment(QPointF point, const QLineF& line) {
    const QPointF along = line.p2() - line.p1();
    const double lengthSquared = QPointF::dotProduct(along, along);
    const double t =
        lengthSquared > 0
            ? std::clamp(QPointF::dotProduct(point - line.p1(), along) / lengthSquared, 0.0, 1.0)
            : 0.0;
    const QPointF nearest = line.p1() + t * along;
    return std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
}

int channelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

}  // namespace

BandDifference compareBands(const QImage& oneBand, const QImage& banded,
                            const std::vector<QLineF>& lines, double reach) {
    const qreal ratio = oneBand.devicePixelRatio();
    // In device pixels.
    std::vector<QLineF> scaled;
    for (const QLineF& line : lines) scaled.emplace_back(line.p1() * ratio, line.p2() * ratio);
    BandDifference result;
    for (int y = 0; y < oneBand.height(); ++y) {
        const auto* expected = reinterpret_cast<const QRgb*>(oneBand.constScanLine(y));
        const auto* seen = reinterpret_cast<const QRgb*>(banded.constScanLine(y));
        for (int x = 0; x < oneBand.width(); ++x) {
            const int difference = channelDifference(expected[x], seen[x]);
            if (difference == 0) continue;
            const QPointF centre(x + 0.5, y + 0.5);
            const bool nearLine = std::any_of(
                scaled.begin(), scaled.end(),
                [&](const QLineF& line) { return distanceToSegment(centre, line) <= reach; });
            if (nearLine)
                result.nearLines = std::max(result.nearLines, difference);
            else
                ++result.awayFromLines;
        }
    }
    return result;
}

}  // namespace quarro
