/*
 * Tests how frame data is read into track ids and frame marks. readTrackId must agree with the
 * general base-16 text conversion, giving 0 wherever that conversion fails. resolveFrameMarks,
 * given 30000-entry lists resolved against an index of 500 nodes, must keep list order, drop
 * entries that name no node, and clear marks absent from the data.
 */
#include "pipeline/data_map_keys.h"
#include "mapview/frame_marks.h"
#include "map_fixtures.h"

#include <gtest/gtest.h>

namespace quarro {

namespace {

TEST(FrameMarks, IdTextsReadAsTheGeneralConversionReadsThem) {
    const QVariant cases[] = {QStringLiteral("00010000002A0000"),
                              QStringLiteral("00010000002a0000"),
                              QStringLiteral("2A0000"),
                              QStringLiteral(" 2A0000 "),
                              QStringLiteral("0x2A0000"),
                              QStringLiteral("00010000002G0000"),
                              QStringLiteral(""),
                              QVariant(42),
                              QVariant(),
                              QStringLiteral("FFFFFFFFFFFFFFFF")};
    for (const QVariant& value : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        bool ok = false;
        // Whatever verdict the general conversion reaches on this text, readTrackId must reach the
        // same one, with 0 for a failed conversion.
        const std::uint64_t general = value.toString().toULongLong(&ok, 16);
        EXPECT_EQ(readTrackId(value), ok ? general : 0);
    }
}

// Lists long enough to be resolved in parts keep their order, and leave out what names no
// record, as a walk over them one by one does.
TEST(FrameMarks, LongListsKeepTheirOrder) {
    std::vector<SdkTrackNode> nodes;
    // Node ids are 1 to 500 shifted left 16 bits, so the node at index r has id (r + 1) << 16.
    for (std::uint64_t i = 1; i <= 500; ++i) nodes.push_back({i << 16, 0, 0, 0, 0});
    TrackNodeIndex index;
    indexTrackNodes(nodes, index);

    QVariantList occupations;
    QVariantList signalList;
    std::vector<std::uint32_t> expectedSpans;
    std::vector<std::uint32_t> expectedSignals;
    for (std::uint32_t i = 0; i < 30000; ++i) {
        // Multiplying by 7919, which shares no factor with 600, visits indices 0 to 599 in
        // scrambled order; indices 500 and above name no node.
        const std::uint32_t record = (i * 7919u) % 600;
        const bool known = record < 500;
        occupations.append(spanEntry(5, (std::uint64_t{record} + 1) << 16));
        if (known) expectedSpans.push_back(record);
        // Only even entries carry signals, each with its own entry number as state, so rising
        // states show that the list order was kept.
        if (i % 2 == 0) {
            signalList.append(
                QVariantMap{{quarro::key::Track, idText((std::uint64_t{record} + 1) << 16)},
                            {quarro::key::TextureState, static_cast<int>(i)}});
            if (known) expectedSignals.push_back(record);
        }
    }
    const QVariantMap data{{quarro::key::Live, true},
                           {quarro::key::OccupationsAvailable, true},
                           {quarro::key::MapOccupations, occupations},
                           {quarro::key::MapSignals, signalList}};
    FrameMarks marks;
    // A train set beforehand must be cleared, because the data lists no trains.
    marks.trains.push_back({1, 0, false, QString(), 0});
    resolveFrameMarks(data, index, marks);
    EXPECT_EQ(marks.occupations, expectedSpans);
    ASSERT_EQ(marks.signalMarks.size(), expectedSignals.size());
    int lastState = -1;
    for (std::size_t i = 0; i < expectedSignals.size(); ++i) {
        EXPECT_EQ(marks.signalMarks[i].node, expectedSignals[i]);
        // Strictly rising states mean no signal moved ahead of one listed before it.
        EXPECT_GT(marks.signalMarks[i].textureState, lastState);
        lastState = marks.signalMarks[i].textureState;
    }
    EXPECT_TRUE(marks.reservations.empty());
    EXPECT_TRUE(marks.trains.empty());
}

}  // namespace

}  // namespace quarro
