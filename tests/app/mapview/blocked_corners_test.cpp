/*
 * Tests a BlockedCorners map built for one picture size inside an area. After a rectangle is
 * blocked, the map may report a candidate placement as blocked only if it overlaps that rectangle,
 * and must report it once the overlap exceeds a pixel both ways. The first test sweeps
 * quarter-pixel positions over several shapes; the second checks that empty pictures and empty or
 * negative rectangles block nothing.
 */
#include "mapview/blocked_corners.h"

#include <QtCore/QRectF>

#include <gtest/gtest.h>

namespace quarro {

namespace {

// One scenario: the picture size the map is built for and the single rectangle blocked on it.
struct CornerCase {
    const char* name;
    QSize shown;
    QRectF grown;
};

// Candidates at every quarter pixel around a placed picture: the map may call one blocked only
// when it really overlaps, and must call it so once it overlaps by a whole pixel each way.
TEST(BlockedCorners, BlocksExactlyWhatCertainlyOverlaps) {
    const QSizeF area{120, 100};
    const CornerCase cases[] = {
        {"whole pixels", {10, 8}, {40, 30, 16, 14}},
        {"fractional edges", {10, 8}, {40.25, 30.75, 15.5, 13.25}},
        {"tall picture, wide rectangle", {3, 12}, {20.5, 40, 50, 7}},
        {"rectangle across the area's corner", {12, 12}, {-5.5, -3.25, 20, 20}},
        {"rectangle past the far edges", {12, 12}, {110.5, 90.5, 20, 20}},
        {"one-pixel picture", {1, 1}, {60.75, 50.5, 6.5, 6}},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        BlockedCorners map(c.shown, area);
        map.block(c.grown);
        int blocked = 0;
        // Candidates stay wholly inside the area, so a width of 10 in an area 120 wide lets x run
        // from 0 to 110 in steps of 0.25.
        for (double x = 0; x + c.shown.width() <= area.width(); x += 0.25) {
            for (double y = 0; y + c.shown.height() <= area.height(); y += 0.25) {
                const QRectF candidate(x, y, c.shown.width(), c.shown.height());
                const bool overlaps = candidate.intersects(c.grown);
                // An overlap of exactly one pixel does not oblige the map to block; only an
                // overlap beyond 1 + 1e-9 in both width and height does.
                const bool wholePixel = candidate.intersected(c.grown).width() >= 1 + 1e-9 &&
                                        candidate.intersected(c.grown).height() >= 1 + 1e-9;
                const bool blocks = map.blocks(candidate);
                blocked += blocks ? 1 : 0;
                ASSERT_FALSE(blocks && !overlaps) << "at " << x << "," << y;
                ASSERT_FALSE(wholePixel && !blocks) << "at " << x << "," << y;
            }
        }
        // A 1 by 1 picture can never overlap by more than a pixel, so without this check a map
        // that blocked nothing would pass that case.
        EXPECT_GT(blocked, 0);
    }
}

TEST(BlockedCorners, EmptyPicturesAndRectanglesBlockNothing) {
    const QSizeF area{50, 50};
    // A zero-width picture stays unblocked even when the whole area is blocked.
    BlockedCorners emptyPicture({0, 5}, area);
    emptyPicture.block({0, 0, 50, 50});
    EXPECT_FALSE(emptyPicture.blocks({10, 10, 0, 5}));
    BlockedCorners picture({5, 5}, area);
    // A candidate at x 5 with width 5 touches x 10, and the later candidates lie on the
    // rectangles' x, so only the rectangles' zero or negative width keeps them free.
    picture.block({10, 10, 0, 20});
    picture.block({10, 10, -4, 20});
    for (const double x : {5.0, 7.5, 9.0, 10.0}) EXPECT_FALSE(picture.blocks({x, 15, 5, 5})) << x;
}

}  // namespace

}  // namespace quarro
