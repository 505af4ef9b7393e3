#pragma once

#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtCore/QSizeF>

#include <cstdint>
#include <vector>

namespace quarro {

// For pictures of one size inside one area: the whole-pixel top-left corners from which a
// picture certainly overlaps a placed picture's clearance, one bit each. Once the view is
// full nearly every candidate place is blocked, and a bit answers that for it in place of a
// search among the placed pictures. A clear bit proves nothing: the exact test decides then.
class BlockedCorners {
public:
    BlockedCorners(QSize shown, QSizeF area);

    QSize shown() const { return pictureSize; }
    QSizeF area() const { return itemArea; }

    // Marks the corners of every picture of this size that would overlap grown.
    void block(const QRectF& grown);
    // True only when a picture of this size at candidate, which lies inside the area,
    // overlaps a rectangle given to block.
    bool blocks(const QRectF& candidate) const;

private:
    QSize pictureSize;
    QSizeF itemArea;
    std::int64_t columns = 0;
    std::int64_t rows = 0;
    std::int64_t wordsPerRow = 0;
    std::vector<std::uint64_t> bits;
};

}  // namespace quarro
