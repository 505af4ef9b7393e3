#include "texture_placement.h"

#include <QtCore/QList>

#include <gtest/gtest.h>

namespace {

const QSizeF area{1000, 800};

TEST(TexturePlacement, ShownSizeFitsTheWholePixelsOfTheSignalSize)
{
    struct Case
    {
        QSize picture;
        double signalSize;
        QSize shown;
    };
    const Case cases[] = {
        {{192, 96}, 64, {64, 32}}, {{192, 96}, 24, {24, 12}}, {{192, 192}, 24, {24, 24}},
        {{192, 192}, 30.5, {30, 30}}, {{96, 192}, 64, {32, 64}}, {{10, 10}, 64, {64, 64}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height()
                                        << " at " << c.signalSize);
        EXPECT_EQ(signalTextureSize(c.picture, c.signalSize), c.shown);
    }
}

struct PlacementCase
{
    const char *name;
    QPointF point;
    QSize shown;
    double signalSize;
    QList<QRectF> placed;
    QRectF expected;
};

TEST(TexturePlacement, TakesTheFirstFreeCandidateInsideTheItem)
{
    const QRectF first(468, 365, 64, 32);
    const PlacementCase cases[] = {
        {"centred above the point", {500, 400}, {64, 32}, 64, {}, first},
        {"second picture one step right", {500, 400}, {64, 32}, 64, {first},
         {538, 365, 64, 32}},
        {"third picture one step left", {500, 400}, {64, 32}, 64,
         {first, {538, 365, 64, 32}}, {398, 365, 64, 32}},
        {"near the top edge takes the row below", {500, 10}, {64, 64}, 64, {},
         {468, 13, 64, 64}},
        {"small pictures step by 30", {500, 400}, {24, 24}, 24, {{488, 373, 24, 24}},
         {518, 373, 24, 24}},
        {"fractional signal size steps by 36.5", {500, 400}, {30, 30}, 30.5,
         {{485, 367, 30, 30}}, {521.5, 367, 30, 30}},
        {"exactly three pixels clear is enough", {500, 400}, {64, 32}, 64,
         {{400, 365, 65, 32}}, first},
        {"closer than three pixels is not", {500, 400}, {64, 32}, 64,
         {{400, 365, 65.5, 32}}, {538, 365, 64, 32}},
        {"a full row tries the row above first", {500, 400}, {64, 32}, 64,
         {{0, 360, 1000, 40}}, {468, 295, 64, 32}},
        {"left edge pushes right", {20, 400}, {64, 32}, 64, {}, {58, 365, 64, 32}},
        {"nothing fits: the last candidate", {500, 400}, {64, 32}, 64,
         {{-10, -10, 1020, 820}}, {468 + 2 * 70, 365 + 14 * 70, 64, 32}},
    };
    for (const PlacementCase &c : cases) {
        SCOPED_TRACE(c.name);
        PlacedTextures placed;
        for (const QRectF &rect : c.placed)
            placed.append(rect);
        EXPECT_EQ(placeSignalTexture(c.point, c.shown, c.signalSize, area, placed), c.expected);
    }
}

} // namespace
