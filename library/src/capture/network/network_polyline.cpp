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

bool hasTwoPoints(std::uint64_t begin, std::uint64_t end) {
    return end - begin >= 2 * sizeof(MapPoint);
}

bool plausibleBounds(std::uint64_t begin, std::uint64_t end) {
    return begin <= end && (end - begin) % sizeof(MapPoint) == 0 &&
           end - begin <= kMaxPolylineBytes;
}

}  // namespace

PolylineDirection readPolylineDirection(ReadCallback read, void* context, std::uint64_t begin,
                                        std::uint64_t end) {
    if (!plausibleBounds(begin, end)) {
        return {};
    }
    if (!hasTwoPoints(begin, end)) {
        return {.known = true, .dx = 0, .dy = 0};
    }
    if (!isValidGamePointer(begin)) {
        return {};
    }
    const std::uint64_t lastAddress = end - sizeof(MapPoint);
    MapPoint first;
    MapPoint last;
    MapPoint firstAgain;
    MapPoint lastAgain;
    if (!readValue(read, context, begin, first) || !readValue(read, context, lastAddress, last) ||
        !readValue(read, context, begin, firstAgain) ||
        !readValue(read, context, lastAddress, lastAgain) || !samePoint(first, firstAgain) ||
        !samePoint(last, lastAgain)) {
        return {};
    }
    const double dx = last.x - first.x;
    const double dy = last.y - first.y;
    return {.known = std::isfinite(dx) && std::isfinite(dy), .dx = dx, .dy = dy};
}

void planPolylineDirectionReads(std::uint64_t begin, std::uint64_t end, ReadAhead& ahead) {
    if (!plausibleBounds(begin, end) || !hasTwoPoints(begin, end) || !isValidGamePointer(begin)) {
        return;
    }
    const std::uint64_t lastAddress = end - sizeof(MapPoint);
    for (int twice = 0; twice < 2; ++twice) {
        ahead.expect(begin, sizeof(MapPoint));
        ahead.expect(lastAddress, sizeof(MapPoint));
    }
}

}  // namespace halvorne
