#include "mapview/stamp_set.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quarro {

namespace {

QRect opaqueBounds(const QImage& image) {
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

MarkStamp drawStamp(const MarkPainter& draw, int phaseX, int phaseY) {
    QImage image(markRoom.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The middle of the step: no point of the step is further from it than half a step.
        const auto middle = [](int phase) { return (phase + 0.5) / stampPhases; };
        draw(painter, QPointF(-markRoom.left() + middle(phaseX), -markRoom.top() + middle(phaseY)));
    }
    const QRect used = opaqueBounds(image);
    return {image.copy(used), used.translated(markRoom.topLeft())};
}

// x × alpha / 255 on the two channels held in the even bytes, rounded as the raster engine
// rounds.
std::uint32_t scaleChannels(std::uint32_t channels, std::uint32_t alpha) {
    std::uint32_t t = (channels & 0xff00ff) * alpha;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    return t & 0xff00ff;
}

std::uint32_t sourceOver(std::uint32_t source, std::uint32_t destination) {
    const std::uint32_t keep = 255 - (source >> 24);
    return source + scaleChannels(destination, keep) + (scaleChannels(destination >> 8, keep) << 8);
}

#ifdef __SSE2__
// Four pixels at once, with the same rounding as sourceOver.
__m128i sourceOver4(__m128i source, __m128i destination) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i keep = _mm_srli_epi32(source, 24);
    keep = _mm_or_si128(keep, _mm_slli_epi32(keep, 16));
    const __m128i keepLow = _mm_sub_epi16(full, _mm_unpacklo_epi32(keep, keep));
    const __m128i keepHigh = _mm_sub_epi16(full, _mm_unpackhi_epi32(keep, keep));
    const auto scale = [&](__m128i channels, __m128i by) {
        __m128i t = _mm_mullo_epi16(channels, by);
        t = _mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half);
        return _mm_srli_epi16(t, 8);
    };
    const __m128i low = scale(_mm_unpacklo_epi8(destination, zero), keepLow);
    const __m128i high = scale(_mm_unpackhi_epi8(destination, zero), keepHigh);
    return _mm_add_epi8(source, _mm_packus_epi16(low, high));
}
#endif

void blendRow(const std::uint32_t* source, std::uint32_t* destination, int count) {
    int x = 0;
#ifdef __SSE2__
    for (; x + 4 <= count; x += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xffff) continue;
        auto* d = reinterpret_cast<__m128i*>(destination + x);
        _mm_storeu_si128(d, sourceOver4(s, _mm_loadu_si128(d)));
    }
#endif
    for (; x < count; ++x) {
        const std::uint32_t s = source[x];
        if (s >= 0xff000000u)
            destination[x] = s;
        else if (s != 0)
            destination[x] = sourceOver(s, destination[x]);
    }
}

}  // namespace

StampPosition stampPosition(QPointF point) {
    // Rounded down, and the stamp drawn at the middle of the step, so that the whole pixel,
    // the nearest whole pixel and every coarser step of the point stay as they are: the glyphs
    // of a mark's text are placed by those, and then land where they would when drawn anew.
    const auto steps = [](double v) { return static_cast<long long>(std::floor(v * stampPhases)); };
    const long long x = steps(point.x());
    const long long y = steps(point.y());
    const auto pixel = [](long long s) {
        return static_cast<int>(s >= 0 ? s / stampPhases : -((-s + stampPhases - 1) / stampPhases));
    };
    const int px = pixel(x);
    const int py = pixel(y);
    return {QPoint(px, py), static_cast<int>(x - static_cast<long long>(px) * stampPhases),
            static_cast<int>(y - static_cast<long long>(py) * stampPhases)};
}

StampSet::StampSet(MarkPainter draw) : draw(std::move(draw)) {}

const MarkStamp& StampSet::at(int phaseX, int phaseY) {
    std::optional<MarkStamp>& stamp =
        stamps[static_cast<std::size_t>(phaseY * stampPhases + phaseX)];
    if (!stamp) stamp = drawStamp(draw, phaseX, phaseY);
    return *stamp;
}

void blendStamp(StampTarget target, const MarkStamp& stamp, QPoint pixel, const QRect& clip) {
    // Rows first: a band of rows is what most stamps miss.
    const int top = std::max(pixel.y() + stamp.area.top(), clip.top());
    const int bottom = std::min(pixel.y() + stamp.area.bottom(), clip.bottom());
    if (top > bottom) return;
    const int left = std::max(pixel.x() + stamp.area.left(), clip.left());
    const int right = std::min(pixel.x() + stamp.area.right(), clip.right());
    if (left > right) return;
    const int fromX = left - pixel.x() - stamp.area.left();
    const int fromY = top - pixel.y() - stamp.area.top();
    const qsizetype sourceStride = stamp.image.bytesPerLine() / 4;
    const auto* sourceRow = reinterpret_cast<const std::uint32_t*>(stamp.image.constBits()) +
                            fromY * sourceStride + fromX;
    std::uint32_t* targetRow = target.pixels + top * target.stride + left;
    for (int y = top; y <= bottom; ++y) {
        blendRow(sourceRow, targetRow, right - left + 1);
        sourceRow += sourceStride;
        targetRow += target.stride;
    }
}

}  // namespace quarro
