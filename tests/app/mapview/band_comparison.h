#pragma once

#include <QtCore/QLineF>
#include <QtCore/QPointF>
#include <QtGui/QImage>

#include <cstddef>
#include <vector>

namespace quarro {

// Qt cuts a line at the edge of a band's clip and steps its edges row by row from there, in
// 16.16 fixed point, with the cut ends snapped to 1/64 pixel; the whole line is stepped from its
// own end. Either way an edge lies within about a sixteenth of a pixel of the true one, so a
// pixel of a line cut at a band's edge may be covered up to a sixteenth more or less than in
// the whole line: 16 levels in a channel.
inline constexpr int cutLineTolerance = 16;

// How a picture drawn in bands differs from the same drawn in one band, every pixel compared.
struct BandDifference {
    // The largest difference in a channel on pixels near a line.
    int nearLines = 0;
    // Pixels that differ at all away from every line.
    std::size_t awayFromLines = 0;
    // Pixels away from every line, which must be the same.
    std::size_t comparedAway = 0;
};

// A pixel is near a line when its centre lies within reach device pixels of one of lines,
// given in the logical pixels of the images; some pixels a little further off count as near
// too.
BandDifference compareBands(const QImage& oneBand, const QImage& banded,
                            const std::vector<QLineF>& lines, double reach);

}  // namespace quarro
