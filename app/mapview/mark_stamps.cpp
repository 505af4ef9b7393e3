#include "mark_stamps.h"

#include <QtGui/QPainter>

#include <cmath>
#include <cstdint>

namespace {

// Room around the point in which a mark is drawn before cropping: the largest mark, a
// marker with its state number, stays well inside.
constexpr QRect stampBox{-48, -48, 128, 96};

QRect opaqueBounds(const QImage &image)
{
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const std::uint32_t *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

MarkStamp drawStamp(const MarkPainter &draw, int phaseX, int phaseY)
{
    QImage image(stampBox.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        draw(painter, QPointF(-stampBox.left() + static_cast<double>(phaseX) / stampPhases,
                              -stampBox.top() + static_cast<double>(phaseY) / stampPhases));
    }
    const QRect used = opaqueBounds(image);
    return {image.copy(used), used.topLeft() + stampBox.topLeft()};
}

// x × alpha / 255 on the two channels held in the even bytes, rounded as the raster engine
// rounds.
std::uint32_t scaleChannels(std::uint32_t channels, std::uint32_t alpha)
{
    std::uint32_t t = (channels & 0xff00ff) * alpha;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    return t & 0xff00ff;
}

std::uint32_t sourceOver(std::uint32_t source, std::uint32_t destination)
{
    const std::uint32_t keep = 255 - (source >> 24);
    return source + scaleChannels(destination, keep) + (scaleChannels(destination >> 8, keep) << 8);
}

} // namespace

StampPosition stampPosition(QPointF point)
{
    const auto steps = [](double v) { return static_cast<long long>(std::floor(v * stampPhases + 0.5)); };
    const long long x = steps(point.x());
    const long long y = steps(point.y());
    const auto pixel = [](long long s) { return static_cast<int>(s >= 0 ? s / stampPhases : -((-s + stampPhases - 1) / stampPhases)); };
    const int px = pixel(x);
    const int py = pixel(y);
    return {QPoint(px, py), static_cast<int>(x - static_cast<long long>(px) * stampPhases),
            static_cast<int>(y - static_cast<long long>(py) * stampPhases)};
}

StampSet::StampSet(MarkPainter draw) : draw(std::move(draw)) {}

const MarkStamp &StampSet::at(int phaseX, int phaseY)
{
    std::optional<MarkStamp> &stamp = stamps[static_cast<std::size_t>(phaseY * stampPhases + phaseX)];
    if (!stamp)
        stamp = drawStamp(draw, phaseX, phaseY);
    return *stamp;
}

QRect blendStamp(QImage &target, const MarkStamp &stamp, QPoint pixel)
{
    const QRect place = QRect(pixel + stamp.offset, stamp.image.size()).intersected(target.rect());
    if (place.isEmpty())
        return {};
    const QPoint from = place.topLeft() - pixel - stamp.offset;
    const qsizetype targetStride = target.bytesPerLine();
    uchar *targetBits = target.bits();
    for (int y = 0; y < place.height(); ++y) {
        const auto *source = reinterpret_cast<const std::uint32_t *>(stamp.image.constScanLine(from.y() + y)) + from.x();
        auto *destination = reinterpret_cast<std::uint32_t *>(targetBits + (place.top() + y) * targetStride) + place.left();
        for (int x = 0; x < place.width(); ++x) {
            const std::uint32_t s = source[x];
            if (s >= 0xff000000u)
                destination[x] = s;
            else if (s != 0)
                destination[x] = sourceOver(s, destination[x]);
        }
    }
    return place;
}
