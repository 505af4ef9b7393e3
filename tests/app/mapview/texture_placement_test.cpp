/*
 * Tests the sizing and placement of signal pictures. signalTextureSize fits a picture into the
 * signal size in whole pixels, and placeSignalTexture picks a spot for it among the pictures
 * already placed. The crowded test checks placeSignalTexture against straightforwardPlace, a plain
 * reference version of the rule. Both get the same points and sizes in the same order, and each
 * result is added to both placed lists. Order matters because every placement depends on every
 * earlier one.
 */
#include "mapview/texture_placement.h"

#include <QtCore/QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace quarro {

namespace {

// Item size used by the fixed cases: wide enough that a picture centred on x 500 can step several
// columns either way.
const QSizeF area{1000, 800};

// The longer side of the picture becomes the signal size rounded down to whole pixels, and the
// other side keeps the ratio: 192x96 at 24 gives 24x12, and 30.5 gives 30. Small pictures are
// scaled up too, so 10x10 at 64 gives 64x64.
TEST(TexturePlacement, ShownSizeFitsTheWholePixelsOfTheSignalSize) {
    struct Case {
        QSize picture;
        double signalSize;
        QSize shown;
    };
    const Case cases[] = {
        {{192, 96}, 64, {64, 32}},    {{192, 96}, 24, {24, 12}}, {{192, 192}, 24, {24, 24}},
        {{192, 192}, 30.5, {30, 30}}, {{96, 192}, 64, {32, 64}}, {{10, 10}, 64, {64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.picture.width() << "x" << c.picture.height() << " at " << c.signalSize);
        EXPECT_EQ(signalTextureSize(c.picture, c.signalSize), c.shown);
    }
}

struct PlacementCase {
    const char* name;
    QPointF point;
    QSize shown;
    double signalSize;
    // Rectangles already taken before the call, in the order they were placed.
    QList<QRectF> placed;
    QRectF expected;
};

TEST(TexturePlacement, TakesTheFirstFreeCandidateInsideTheItem) {
    // First candidate for point (500, 400) and a 64x32 picture: left 500 - 64/2 = 468, top 400 -
    // 32 - 3 = 365, so the picture sits centred 3 pixels above the point.
    const QRectF first(468, 365, 64, 32);
    const PlacementCase cases[] = {
        {"centred above the point", {500, 400}, {64, 32}, 64, {}, first},
        {"second picture one step right", {500, 400}, {64, 32}, 64, {first}, {538, 365, 64, 32}},
        {"third picture one step left",
         {500, 400},
         {64, 32},
         64,
         {first, {538, 365, 64, 32}},
         {398, 365, 64, 32}},
        {"near the top edge takes the row below", {500, 10}, {64, 64}, 64, {}, {468, 13, 64, 64}},
        {"small pictures step by 30",
         {500, 400},
         {24, 24},
         24,
         {{488, 373, 24, 24}},
         {518, 373, 24, 24}},
        {"fractional signal size steps by 36.5",
         {500, 400},
         {30, 30},
         30.5,
         {{485, 367, 30, 30}},
         {521.5, 367, 30, 30}},
        {"exactly three pixels clear is enough",
         {500, 400},
         {64, 32},
         64,
         {{400, 365, 65, 32}},
         first},
        {"closer than three pixels is not",
         {500, 400},
         {64, 32},
         64,
         {{400, 365, 65.5, 32}},
         {538, 365, 64, 32}},
        {"a full row tries the row above first",
         {500, 400},
         {64, 32},
         64,
         {{0, 360, 1000, 40}},
         {468, 295, 64, 32}},
        {"left edge pushes right", {20, 400}, {64, 32}, 64, {}, {58, 365, 64, 32}},
        {"nothing fits: the last candidate",
         {500, 400},
         {64, 32},
         64,
         {{-10, -10, 1020, 820}},
         {468 + 2 * 70, 365 + 14 * 70, 64, 32}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedTextures placed;
        for (const QRectF& rect : c.placed) placed.append(rect);
        // Each case starts from an empty PlacedTextures, so cases cannot affect each other.
        EXPECT_EQ(placeSignalTexture(c.point, c.shown, c.signalSize, area, placed), c.expected);
    }
}

// found is false when no candidate was free and inside; rect is then the last candidate tried.
struct StraightforwardPlace {
    QRectF rect;
    bool found;
};

// The placement rule taken word for word: every candidate in turn, each tested against every
// picture placed so far. What the placement computes faster must match it exactly.
StraightforwardPlace straightforwardPlace(QPointF point, QSize shown, double signalSize,
                                          QSizeF area, const std::vector<QRectF>& placed) {
    // Columns go out from the centre, right before left: 0, +1, -1, +2, -2 and so on, in steps of
    // the signal size plus 6.
    constexpr std::array<int, 9> columns{0, 1, -1, 2, -2, 3, -3, 4, -4};
    const double left0 = point.x() - shown.width() / 2.0;
    const double top0 = point.y() - shown.height() - 3;
    const double step = signalSize + 6;
    QRectF candidate;
    // 256 candidates, 9 per band. Bands alternate rows 0, -1, +1, -2, +2, so i = 9 is the row
    // above and i = 18 the row below. The last candidate, i = 255, is band 28, row 14, column 2,
    // which the "nothing fits" case expects.
    for (int i = 0; i < 256; ++i) {
        const int band = i / 9;
        const int row = band % 2 == 1 ? -(band + 1) / 2 : band / 2;
        candidate = QRectF(left0 + columns[static_cast<std::size_t>(i % 9)] * step,
                           top0 + row * step, shown.width(), shown.height());
        // The whole rectangle must lie in the area; touching an edge is allowed.
        const bool inside = candidate.left() >= 0 && candidate.top() >= 0 &&
                            candidate.right() <= area.width() &&
                            candidate.bottom() <= area.height();
        // Each placed picture is grown by 3 pixels on every side. Rectangles whose edges only
        // touch do not intersect, so a gap of exactly 3 pixels is enough, as the "exactly three
        // pixels clear" case shows.
        if (inside && std::none_of(placed.begin(), placed.end(), [&](const QRectF& rect) {
                return candidate.intersects(rect.adjusted(-3, -3, 3, 3));
            }))
            return {candidate, true};
    }
    // No free candidate: the last one is returned anyway, and the caller still records it as
    // placed.
    return {candidate, false};
}

struct CrowdCase {
    const char* name;
    QSizeF area;
    double signalSize;
    // Picture sizes taken in turn by the signals.
    QList<QSize> shown;
    int signalCount;
    // Points are drawn on a grid of this spacing (1 for whole pixels), or anywhere when 0.
    double pointGrid;
};

// Far more signals than the area has room for, so that most try every candidate in vain, and
// points on whole or half pixels, where pictures exactly touch each other's clearance.
TEST(TexturePlacement, CrowdedPlacementMatchesTheStraightforwardRule) {
    const CrowdCase cases[] = {
        {"one size, anywhere", {400, 300}, 24, {{24, 24}}, 400, 0},
        {"one size, whole pixels", {400, 300}, 24, {{24, 24}}, 400, 1},
        {"one size, half pixels", {400, 300}, 24, {{24, 12}}, 400, 0.5},
        {"fractional signal size", {333.5, 250.25}, 30.5, {{30, 30}}, 300, 0.25},
        {"mixed sizes", {400, 300}, 32, {{32, 32}, {32, 16}, {8, 32}}, 400, 1},
        {"large pictures, few places", {300, 300}, 64, {{64, 32}, {64, 64}}, 200, 0},
        {"tiny pictures", {90, 60}, 3, {{3, 3}, {1, 3}}, 400, 0.5},
        {"empty pictures overlap nothing", {200, 200}, 0.5, {{0, 0}, {0, 1}}, 200, 0},
        {"points beyond the edges", {200, 150}, 16, {{16, 16}}, 300, 0},
    };
    for (const CrowdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixed seed makes every run draw the same points.
        std::mt19937 random(7);
        // Points reach 30 pixels beyond the area, as visible points may.
        std::uniform_real_distribution<double> x(-30, c.area.width() + 30);
        std::uniform_real_distribution<double> y(-30, c.area.height() + 30);
        const auto onGrid = [&](double v) {
            // Rounds each coordinate to the nearest multiple of the grid, so that pictures land
            // where edges exactly touch each other's clearance.
            return c.pointGrid > 0 ? std::round(v / c.pointGrid) * c.pointGrid : v;
        };
        PlacedTextures placed;
        std::vector<QRectF> expectedPlaced;
        int unplaced = 0;
        for (int signal = 0; signal < c.signalCount; ++signal) {
            const QPointF point(onGrid(x(random)), onGrid(y(random)));
            const QSize shown = c.shown[signal % c.shown.size()];
            const StraightforwardPlace expected =
                straightforwardPlace(point, shown, c.signalSize, c.area, expectedPlaced);
            const QRectF place = placeSignalTexture(point, shown, c.signalSize, c.area, placed);
            // ASSERT stops this case at the first mismatch; after one, the placed lists would
            // differ and every later comparison would be meaningless.
            ASSERT_EQ(place, expected.rect) << "signal " << signal;
            unplaced += expected.found ? 0 : 1;
            // Unfound places are appended too, the same way in both lists, so both lists keep the
            // same history.
            placed.append(place);
            expectedPlaced.push_back(expected.rect);
        }
        // Crowded indeed: many signals found no place at all, unless pictures take no room.
        if (!c.shown.front().isEmpty()) {
            // More than a quarter left without a free spot shows the area really filled up. Only
            // the first size is checked for emptiness, because empty pictures never collide with
            // anything.
            EXPECT_GT(unplaced, c.signalCount / 4);
        }
    }
}

}  // namespace

}  // namespace quarro
