#include "mapview/blocked_corners.h"

#include <algorithm>
#include <cmath>

namespace quarro {

namespace {

// The whole pixels from first to last, kept within [0, count); empty when the range misses.
struct PixelRange {
    std::int64_t first;
    std::int64_t last;
};

// Floors in floating point first, so that a coordinate far outside cannot overflow.
PixelRange clampedRange(double first, double last, std::int64_t count) {
    const double low = std::max(first, 0.0);
    const double high = std::min(last, static_cast<double>(count - 1));
    if (!(low <= high)) return {0, -1};
    return {static_cast<std::int64_t>(low), static_cast<std::int64_t>(high)};
}

// Corners c whose picture of the given length, placed anywhere in [c, c + 1), overlaps the
// open interval (low, high) the way QRectF::intersects sees it: the picture's start is
// below c + 1 <= high, and its end, at least c + length, exceeds low.
PixelRange overlappingCorners(double low, double high, int length, std::int64_t count) {
    return clampedRange(std::floor(low) + 1 - length, std::floor(high) - 1, count);
}

// The bits of one word that fall within range.
std::uint64_t wordMask(PixelRange range, std::int64_t word) {
    const std::int64_t first = std::max<std::int64_t>(range.first - word * 64, 0);
    const std::int64_t last = std::min<std::int64_t>(range.last - word * 64, 63);
    const std::uint64_t upTo =
        last == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << first) - 1);
}

}  // namespace

BlockedCorners::BlockedCorners(QSize shown, QSizeF area) : pictureSize(shown), itemArea(area) {
    // An empty picture overlaps nothing, so nothing is ever marked for it.
    if (shown.width() <= 0 || shown.height() <= 0) return;
    columns = std::max<std::int64_t>(
        static_cast<std::int64_t>(std::floor(area.width())) - shown.width() + 1, 0);
    rows = std::max<std::int64_t>(
        static_cast<std::int64_t>(std::floor(area.height())) - shown.height() + 1, 0);
    wordsPerRow = (columns + 63) / 64;
    bits.assign(static_cast<std::size_t>(wordsPerRow * rows), 0);
}

void BlockedCorners::block(const QRectF& grown) {
    // QRectF::intersects finds nothing to overlap in an empty or inverted rectangle.
    if (bits.empty() || !(grown.width() > 0 && grown.height() > 0)) return;
    const PixelRange x =
        overlappingCorners(grown.left(), grown.right(), pictureSize.width(), columns);
    const PixelRange y =
        overlappingCorners(grown.top(), grown.bottom(), pictureSize.height(), rows);
    if (x.first > x.last) return;
    const std::int64_t firstWord = x.first / 64;
    const std::int64_t lastWord = x.last / 64;
    for (std::int64_t row = y.first; row <= y.last; ++row) {
        std::uint64_t* line = bits.data() + row * wordsPerRow;
        for (std::int64_t word = firstWord; word <= lastWord; ++word)
            line[word] |= wordMask(x, word);
    }
}

bool BlockedCorners::blocks(const QRectF& candidate) const {
    if (bits.empty()) return false;
    const double x = std::floor(candidate.left());
    const double y = std::floor(candidate.top());
    if (!(x >= 0 && y >= 0 && x < static_cast<double>(columns) && y < static_cast<double>(rows)))
        return false;
    const auto column = static_cast<std::int64_t>(x);
    const auto row = static_cast<std::int64_t>(y);
    return (bits[static_cast<std::size_t>(row * wordsPerRow + column / 64)] >> (column % 64)) & 1;
}

}  // namespace quarro
