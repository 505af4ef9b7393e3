#include "capture/network/network_polyline.h"

#include <cmath>

#include "reading/game_pointer.h"

namespace halvorne {
namespace {

struct MapPoint {
    double x = 0;
    double y = 0;
};
static_assert(sizeof(MapPoint) == 16);

constexpr std::uint64_t kMaxPolylineBytes = 1048576;

bool samePoint(const MapPoint& a, const MapPoint& b) { return a.x == b.x && a.y == b.y; }

// What the bounds of a polyline call for, and where its two ends lie. Both the read and its
// plan go by this.
struct PolylineEnds {
    enum class Kind { Implausible, Flat, Read } kind = Kind::Implausible;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};

PolylineEnds polylineEnds(std::uint64_t begin, std::uint64_t end) {
    if (begin > end || (end - begin) % sizeof(MapPoint) != 0 || end - begin > kMaxPolylineBytes) {
        return {};
    }
    // Fewer than two points give no direction, and nothing is read for them.
    if (end - begin < 2 * sizeof(MapPoint)) {
        return {.kind = PolylineEnds::Kind::Flat};
    }
    if (!isValidGamePointer(begin)) {
        return {};
    }
    return {.kind = PolylineEnds::Kind::Read, .first = begin, .last = end - sizeof(MapPoint)};
}

}  // namespace

PolylineDirection readPolylineDirection(ReadCallback read, void* context, std::uint64_t begin,
                                        std::uint64_t end) {
    const PolylineEnds ends = polylineEnds(begin, end);
    if (ends.kind == PolylineEnds::Kind::Implausible) {
        return {};
    }
    if (ends.kind == PolylineEnds::Kind::Flat) {
        return {.known = true, .dx = 0, .dy = 0};
    }
    MapPoint first;
    MapPoint last;
    MapPoint firstAgain;
    MapPoint lastAgain;
    if (!readValue(read, context, ends.first, first) ||
        !readValue(read, context, ends.last, last) ||
        !readValue(read, context, ends.first, firstAgain) ||
        !readValue(read, context, ends.last, lastAgain) || !samePoint(first, firstAgain) ||
        !samePoint(last, lastAgain)) {
        return {};
    }
    const double dx = last.x - first.x;
    const double dy = last.y - first.y;
    return {.known = std::isfinite(dx) && std::isfinite(dy), .dx = dx, .dy = dy};
}

void planPolylineDirectionReads(std::uint64_t begin, std::uint64_t end, ReadAhead& ahead) {
    const PolylineEnds ends = polylineEnds(begin, end);
    if (ends.kind != PolylineEnds::Kind::Read) {
        return;
    }
    for (int twice = 0; twice < 2; ++twice) {
        ahead.expect(ends.first, sizeof(MapPoint));
        ahead.expect(ends.last, sizeof(MapPoint));
    }
}

}  // namespace halvorne
