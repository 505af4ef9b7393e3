/*
 * Tests reading the occupation container in the runtime state into SdkTrackSpan lists. The
 * container joins parallel key and entry arrays, where a zero key marks a hole, with a chained
 * hash of per-track entry lists. writeOccupations lays a described container into the fake space,
 * and expectedFor predicts the spans in the order the reading must give them. The tests cover
 * ordering, an exact-size bucket array, malformed shapes that fail every attempt, a cap of
 * 1,048,576 spans, and writes between a piece's first read and its re-read, which must cost one
 * attempt before the new state is read.
 */
#include "capture/usage/occupation_capture.h"

#include <gtest/gtest.h>

#include <limits>

#include "gamemem/layout/root.h"
#include "gamemem/layout/usage.h"
#include "gamemem/usage_objects.h"
#include "track_spans.h"
#include "watched_reads.h"

namespace halvorne {
namespace {

using gamemem::HeldSpan;
using gamemem::KeyedOccupation;
using gamemem::OccupationContainer;
using gamemem::TrackOccupations;
using namespace halvorne::testing;
namespace header = gamemem::layout::occupation_container;
namespace node = gamemem::layout::occupation_node;

// Keyed entries in index order (key 0 marks no entry), then the chains bucket by bucket.
std::vector<SpanFields> expectedFor(const OccupationContainer& container) {
    // Example: with 4 buckets, chains whose track mod 4 is 0 come first in container order, then
    // those giving 1, and so on; hole entries are skipped whatever they hold.
    std::vector<SpanFields> spans;
    for (const KeyedOccupation& keyed : container.keyed) {
        if (keyed.track != 0) {
            appendExpected(spans, keyed.track, {keyed.entry});
        }
    }
    for (std::uint32_t b = 0; b < container.bucketCount; ++b) {
        for (const TrackOccupations& chained : container.chained) {
            if (chained.track % container.bucketCount == b) {
                appendExpected(spans, chained.track, chained.entries);
            }
        }
    }
    return spans;
}

// Runs the full capture on the fake game; unlike readOccupationTable it leaves only this reading's
// spans in the list.
bool captureOccupations(FakeGame& game, std::vector<SdkTrackSpan>& spans) {
    return captureOccupations(game.read, game.context, game.root, true, spans);
}

class Occupations : public ::testing::Test {
protected:
    std::uint64_t containerAddress() const {
        return game.objects.runtimeState + gamemem::layout::runtime_state::occupations;
    }

    FakeGame game;
};

TEST_F(Occupations, EmptyArraysAndOneEmptyBucketGiveNoSpans) {
    // Empty key and entry arrays with one empty bucket.
    gamemem::writeOccupations(game.space, game.objects, OccupationContainer{{}, {}, 1});
    // The list starts non-empty to show the capture replaces its contents instead of appending.
    std::vector<SdkTrackSpan> spans{SdkTrackSpan{1, 2, 0, 0}};
    EXPECT_TRUE(captureOccupations(game, spans));
    EXPECT_TRUE(spans.empty());
}

TEST_F(Occupations, KeyedEntriesThenChainsInBucketOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    OccupationContainer container;
    container.bucketCount = 4;
    // Holes fall at n = 1, 4, 7 and 10, leaving 8 keyed spans; their NaN and negative fields show
    // hole entries are skipped, not turned into spans.
    for (std::uint32_t n = 0; n < 12; ++n) {
        // Every third key is a hole whose entry is garbage.
        const bool hole = n % 3 == 1;
        container.keyed.push_back(
            {hole ? 0 : trackId(100 + n), hole ? HeldSpan{7, nan, -3.0} : someEntries(n, 1)[0]});
    }
    for (std::uint32_t n = 0; n < 10; ++n) {
        // Chains get n % 3 entries, so every third chain has none.
        container.chained.push_back({trackId(n * 5), someEntries(n, n % 3)});
    }
    gamemem::writeOccupations(game.space, game.objects, container);
    std::vector<SdkTrackSpan> spans;
    ASSERT_TRUE(captureOccupations(game, spans));
    EXPECT_EQ(fieldsOf(spans), expectedFor(container));
}

// Unlike the game's other chained tables, this bucket array has no end-marker entry: it may
// end right at the last bucket.
TEST_F(Occupations, BucketArrayHoldsExactlyTheBuckets) {
    const OccupationContainer container{
        {}, {{trackId(4), someEntries(4, 1)}, {trackId(5), someEntries(5, 2)}}, 3};
    const auto built = gamemem::writeOccupations(game.space, game.objects, container);
    // Each bucket is an 8-byte pointer, so 3 buckets take 24 bytes.
    std::vector<std::uint8_t> buckets(3 * 8);
    ASSERT_TRUE(game.space.read(built.buckets, buckets.data(), buckets.size()));
    // The copy is placed on its own, and the header is pointed at it next.
    const std::uint64_t exact = game.space.place(buckets);
    game.space.writeValue(containerAddress() + header::buckets, exact);
    // The 8 bytes past the last bucket are unmapped, so reading one bucket too many would fail the
    // capture.
    ASSERT_FALSE(game.space.isMapped(exact, buckets.size() + 8));

    std::vector<SdkTrackSpan> spans;
    ASSERT_TRUE(captureOccupations(game, spans));
    EXPECT_EQ(fieldsOf(spans), expectedFor(container));
}

// Each row first reads the intact container, then spoils one field of its header or chains; the
// capture must then fail on every attempt and leave the list empty, although the earlier reading
// filled it.
TEST(OccupationContainers, BrokenShapesFailEveryAttempt) {
    struct Case {
        const char* name;
        std::function<void(FakeGame&, const gamemem::BuiltOccupations&)> breakIt;
    };
    const auto writeWord = [](FakeGame& game, std::uint64_t address, auto value) {
        game.space.writeValue(address, value);
    };
    const auto containerOf = [](const FakeGame& game) {
        return game.objects.runtimeState + gamemem::layout::runtime_state::occupations;
    };
    const Case cases[] = {
        {"more keys than entries",
         [&](FakeGame& g, const auto& built) {
             // Moving the entry end back leaves fewer entries than keys.
             writeWord(g, containerOf(g) + header::entriesEnd, built.entries.end - 32);
         }},
        {"key array end before its begin",
         [&](FakeGame& g, const auto& built) {
             writeWord(g, containerOf(g) + header::keysEnd, built.keys.begin - 8);
         }},
        {"entry array of partial entries",
         [&](FakeGame& g, const auto& built) {
             // A capacity end 8 bytes past the real one leaves a partial entry at the end.
             writeWord(g, containerOf(g) + header::entriesCapacityEnd,
                       built.entries.capacityEnd + 8);
         }},
        {"no buckets",
         [&](FakeGame& g, const auto&) {
             writeWord(g, containerOf(g) + header::bucketCount, std::uint32_t(0));
         }},
        {"too many buckets",
         [&](FakeGame& g, const auto&) {
             // 1048577 is 2^20 + 1 buckets.
             writeWord(g, containerOf(g) + header::bucketCount, std::uint32_t(1048577));
         }},
        {"bucket array not a pointer",
         [&](FakeGame& g, const auto& built) {
             // A bucket pointer 4 bytes off its array is refused as not a pointer.
             writeWord(g, containerOf(g) + header::buckets, built.buckets + 4);
         }},
        {"chain back to its first node",
         [&](FakeGame& g, const auto& built) {
             // Node 2's next points back at node 0, closing the chain into a loop.
             writeWord(g, built.nodeAddresses[2] + node::next, built.nodeAddresses[0]);
         }},
        {"node pointing at itself",
         [&](FakeGame& g, const auto& built) {
             writeWord(g, built.nodeAddresses[0] + node::next, built.nodeAddresses[0]);
         }},
        {"keyed entry on a station",
         [&](FakeGame& g, const auto& built) {
             // The first key is tagged as a station instead of a track.
             writeWord(g, built.keys.begin, gamemem::makeId(gamemem::IdTag::Station, 1));
         }},
        {"chained entry on a station",
         [&](FakeGame& g, const auto& built) {
             writeWord(g, built.nodeAddresses[1] + node::track,
                       gamemem::makeId(gamemem::IdTag::Station, 4));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        // Three nodes in bucket 0 of a single-bucket table, each with entries.
        const OccupationContainer container{
            {{trackId(1), someEntries(1, 1)[0]}, {trackId(2), someEntries(2, 1)[0]}},
            {{trackId(4), someEntries(4, 1)},
             {trackId(5), someEntries(5, 2)},
             {trackId(6), someEntries(6, 1)}},
            1};
        const auto built = gamemem::writeOccupations(game.space, game.objects, container);
        std::vector<SdkTrackSpan> spans;
        // The intact container reads, so the later failure comes from the damage alone.
        ASSERT_TRUE(captureOccupations(game, spans));
        c.breakIt(game, built);
        EXPECT_FALSE(captureOccupations(game, spans));
        EXPECT_TRUE(spans.empty());
    }
}

// The keyed arrays at their caps hold exactly the most spans an attempt may gather; one
// chained entry more is refused.
TEST(OccupationContainers, AttemptHoldsAtMostOneMillionSpans) {
    for (const bool oneMore : {false, true}) {
        SCOPED_TRACE(oneMore);
        FakeGame game;
        OccupationContainer container;
        // 2^20 valid keyed entries fill the cap exactly.
        container.keyed.assign(1048576,
                               KeyedOccupation{trackId(3), HeldSpan{trainId(2), 0.5, 0.25}});
        if (oneMore) {
            // One chained span brings the total to 2^20 + 1.
            container.chained.push_back({trackId(8), {HeldSpan{trainId(2), 0.0, 1.0}}});
        }
        gamemem::writeOccupations(game.space, game.objects, container);
        std::vector<SdkTrackSpan> spans;
        EXPECT_EQ(captureOccupations(game, spans), !oneMore);
        // When the capture refuses, no partial list is left behind.
        EXPECT_EQ(spans.size(), oneMore ? 0u : 1048576u);
    }
}

// after's header bytes are saved, before is written over them, and right after the first read of
// the header those bytes return; the re-read no longer matches, so the attempt fails and the next
// one reads after.
TEST_F(Occupations, ContainerChangedBeforeTheReReadIsReadAgain) {
    const OccupationContainer before{
        {{trackId(1), someEntries(1, 1)[0]}}, {{trackId(9), someEntries(9, 2)}}, 2};
    const OccupationContainer after{
        {}, {{trackId(10), someEntries(3, 1)}, {trackId(11), someEntries(4, 2)}}, 3};
    // after is written first only so that its header bytes can be copied out.
    gamemem::writeOccupations(game.space, game.objects, after);
    std::array<std::uint8_t, header::headerSize> afterHeader{};
    ASSERT_TRUE(game.space.read(containerAddress(), afterHeader.data(), afterHeader.size()));
    gamemem::writeOccupations(game.space, game.objects, before);
    game.watch.after(containerAddress(), 1,
                     [&] { game.space.writeBytes(containerAddress(), afterHeader); });

    std::vector<SdkTrackSpan> spans;
    ASSERT_TRUE(captureOccupations(game, spans));
    EXPECT_EQ(fieldsOf(spans), expectedFor(after));
}

// Each piece the reading re-reads catches the game rewriting it: that attempt fails and the
// next one reads the new state.
TEST(OccupationContainers, ChangesBeforeTheReReadsAreReadAgain) {
    struct Case {
        const char* name;
        // The address whose first read triggers the change, the change itself, and the edit that
        // makes the expected container match the rewritten state.
        std::function<std::uint64_t(FakeGame&, const gamemem::BuiltOccupations&)> watched;
        std::function<void(FakeGame&, const gamemem::BuiltOccupations&)> change;
        std::function<void(OccupationContainer&)> described;
    };
    const HeldSpan moved{trainId(8), 1.0, 0.5};
    const Case cases[] = {
        {"key array", [](FakeGame&, const auto& built) { return built.keys.begin; },
         [](FakeGame& g, const auto& built) {
             // Zeroing the second key turns that keyed entry into a hole.
             g.space.writeValue(built.keys.begin + 8, std::uint64_t(0));
         },
         [](OccupationContainer& c) { c.keyed[1].track = 0; }},
        {"entry array", [](FakeGame&, const auto& built) { return built.entries.begin; },
         [&](FakeGame& g, const auto& built) {
             g.space.writeBytes(built.entries.begin,
                                gamemem::encodeOccupationEntries(std::vector{moved}));
         },
         [&](OccupationContainer& c) { c.keyed[0].entry = moved; }},
        {"bucket array", [](FakeGame&, const auto& built) { return built.buckets; },
         [](FakeGame& g, const auto& built) {
             // Emptying bucket 0 drops every chain that hashes to it.
             g.space.writeValue(built.buckets, std::uint64_t(0));
         },
         [](OccupationContainer& c) {
             std::erase_if(c.chained,
                           [&](const TrackOccupations& t) { return t.track % c.bucketCount == 0; });
         }},
        {"node", [](FakeGame&, const auto& built) { return built.nodeAddresses[1]; },
         [](FakeGame& g, const auto& built) {
             g.space.writeValue(built.nodeAddresses[1] + node::track, trackId(77));
         },
         [](OccupationContainer& c) { c.chained[1].track = trackId(77); }},
        {"node entries",
         [](FakeGame& g, const auto& built) {
             // The watched address is node 2's entry array, found by reading the node's
             // entriesBegin pointer.
             return g.wordAt(built.nodeAddresses[2] + node::entriesBegin);
         },
         [&](FakeGame& g, const auto& built) {
             const std::uint64_t entries = g.wordAt(built.nodeAddresses[2] + node::entriesBegin);
             g.space.writeBytes(entries, gamemem::encodeOccupationEntries(std::vector{moved}));
         },
         [&](OccupationContainer& c) { c.chained[2].entries[0] = moved; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        OccupationContainer container{
            {{trackId(1), someEntries(1, 1)[0]}, {trackId(2), someEntries(2, 1)[0]}},
            {{trackId(4), someEntries(4, 1)},
             {trackId(5), someEntries(5, 2)},
             {trackId(6), someEntries(6, 2)}},
            3};
        const auto built = gamemem::writeOccupations(game.space, game.objects, container);
        // The change runs once, right after the first read of the watched address.
        game.watch.after(c.watched(game, built), 1, [&] { c.change(game, built); });
        // Only the expected description changes here; the space keeps the old state until the
        // change fires.
        c.described(container);
        std::vector<SdkTrackSpan> spans;
        ASSERT_TRUE(captureOccupations(game, spans));
        EXPECT_EQ(fieldsOf(spans), expectedFor(container));
    }
}

// readOccupationTable makes one reading and appends to the list it is given, keeping the span
// already there, unlike captureOccupations, which leaves only its own spans.
TEST_F(Occupations, OneReadingAppendsToTheGivenList) {
    const OccupationContainer container{
        {{trackId(1), someEntries(1, 1)[0]}}, {{trackId(9), someEntries(9, 2)}}, 2};
    gamemem::writeOccupations(game.space, game.objects, container);
    std::vector<SdkTrackSpan> spans{SdkTrackSpan{trainId(1), trackId(1), 0.0, 0.5}};
    std::vector<SpanFields> expected = fieldsOf(spans);
    const std::vector<SpanFields> read = expectedFor(container);
    expected.insert(expected.end(), read.begin(), read.end());
    ASSERT_TRUE(readOccupationTable(game.read, game.context, game.root, spans));
    EXPECT_EQ(fieldsOf(spans), expected);
}

}  // namespace
}  // namespace halvorne
