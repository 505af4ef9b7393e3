#pragma once

#include "mapview/blocked_corners.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtCore/QSizeF>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quarro {

// Size at which a picture is shown for a signal size: fitted into a square of the whole
// pixels of that size, aspect ratio kept.
QSize signalTextureSize(QSize picture, double signalSize);

// The pictures placed during one paint. Each is filed under the cells of a coarse grid that
// it reaches with its clearance, so that a candidate place is tested only against the pictures
// filed under its own cells: with tens of thousands of signals in view, testing each candidate
// against every picture placed before it took seconds. Once the view is full, a signal tries
// all its candidates in vain, so each picture size also keeps a map of the corners already
// blocked, which rejects most candidates with one bit.
class PlacedTextures {
public:
    void append(const QRectF& rect);
    // No placed picture, grown by the clearance, overlaps rect (touching is allowed).
    bool keepsClear(const QRectF& rect) const;
    // The blocked corners of pictures of that size in that area, made on first use.
    const BlockedCorners& blockedCorners(QSize shown, QSizeF area) const;

private:
    template <typename Visit>
    static void forEachCell(const QRectF& rect, Visit&& visit);

    std::vector<QRectF> grown;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells;
    // A cache of what grown already says, so it may grow while placing.
    mutable std::vector<BlockedCorners> corners;
};

// Rectangle for a picture of the given shown size belonging to the signal at point: the
// first of the candidate places around it that lies wholly in the area and keeps clear of
// every picture already placed, or the last candidate when none does.
QRectF placeSignalTexture(QPointF point, QSize shown, double signalSize, QSizeF area,
                          const PlacedTextures& placed);

}  // namespace quarro
