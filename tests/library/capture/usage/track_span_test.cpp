/*
 * Tests appendTrackSpan, which decodes one 32-byte entry and appends a span to the list, or
 * refuses it. The train id is at byte 0 and the two fractions sit as doubles at a caller-given
 * offset. The span keeps the lower fraction first. A refused entry leaves the list untouched, and
 * the list never grows past kMaxTrackSpans.
 */
#include "capture/usage/track_span.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "track_spans.h"

namespace halvorne {
namespace {

using namespace halvorne::testing;

// Bytes that are not written stay zero; with offset 16, for example, bytes 8 to 15 are all zero.
std::array<std::uint8_t, 32> entryBytes(std::uint64_t train, std::size_t fractionOffset,
                                        double first, double second) {
    std::array<std::uint8_t, 32> bytes{};
    std::memcpy(bytes.data(), &train, 8);
    std::memcpy(bytes.data() + fractionOffset, &first, 8);
    std::memcpy(bytes.data() + fractionOffset + 8, &second, 8);
    return bytes;
}

TEST(AppendTrackSpan, ValidatesIdsAndFractions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::uint64_t track;
        std::uint64_t train;
        double first;
        double second;
        bool accepted;
    };
    const Case cases[] = {
        {"ordered", trackId(1), trainId(2), 0.25, 0.75, true},
        {"reversed", trackId(1), trainId(2), 0.75, 0.25, true},
        {"ends of the track", trackId(1), trainId(2), 1.0, 0.0, true},
        {"negative zero", trackId(1), trainId(2), -0.0, 0.5, true},
        {"below zero", trackId(1), trainId(2), -0.0001, 0.5, false},
        {"above one", trackId(1), trainId(2), 0.5, 1.0001, false},
        {"not a number first", trackId(1), trainId(2), nan, 0.5, false},
        {"not a number second", trackId(1), trainId(2), 0.5, nan, false},
        {"infinite", trackId(1), trainId(2), -infinity, 0.5, false},
        {"track id of a train", trainId(1), trainId(2), 0.1, 0.2, false},
        {"train id of a track", trackId(1), trackId(2), 0.1, 0.2, false},
        {"no train", trackId(1), 0, 0.1, 0.2, false},
    };
    // Both offsets are tried, so the decoder must read the fractions where the offset says, not at
    // a fixed place.
    for (const std::size_t offset : {std::size_t(8), std::size_t(16)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at offset " + std::to_string(offset));
            // The pre-existing span checks that appending keeps earlier spans and that a refusal
            // removes nothing.
            std::vector<SdkTrackSpan> spans{SdkTrackSpan{trainId(7), trackId(7), 0.0, 1.0}};
            std::vector<SpanFields> expected = fieldsOf(spans);
            if (c.accepted) {
                // Accepted fractions are stored low then high; for example, 0.75 and 0.25 become
                // 0.25 and 0.75.
                expected.emplace_back(c.train, c.track, std::min(c.first, c.second),
                                      std::max(c.first, c.second));
            }
            EXPECT_EQ(appendTrackSpan(spans, c.track,
                                      entryBytes(c.train, offset, c.first, c.second), offset),
                      c.accepted);
            EXPECT_EQ(fieldsOf(spans), expected);
        }
    }
}

TEST(AppendTrackSpan, ListHoldsAtMostTheCap) {
    // Starts one below the cap: the first append reaches exactly kMaxTrackSpans and the second is
    // refused with the size unchanged.
    std::vector<SdkTrackSpan> spans(kMaxTrackSpans - 1,
                                    SdkTrackSpan{trainId(1), trackId(1), 0.0, 0.5});
    const auto entry = entryBytes(trainId(3), 8, 0.5, 0.25);
    EXPECT_TRUE(appendTrackSpan(spans, trackId(4), entry, 8));
    EXPECT_EQ(spans.size(), kMaxTrackSpans);
    EXPECT_FALSE(appendTrackSpan(spans, trackId(4), entry, 8));
    EXPECT_EQ(spans.size(), kMaxTrackSpans);
}

}  // namespace
}  // namespace halvorne
