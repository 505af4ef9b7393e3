/*
 * Tests for captureReservations, which reads the game's reservation sub-tables into one flat list
 * of track spans. Each test writes tables into a FakeGame's address space with the gamemem writers
 * and builds the spans it expects with appendExpected. Some tests then overwrite header fields, or
 * arm WatchedReads triggers that change memory right after a given read. Each test then compares
 * fieldsOf(spans) with that list. Every refused capture is expected to leave spans empty, so
 * output only survives a fully accepted attempt.
 */
#include "capture/usage/reservation_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gamemem/layout/containers.h"
#include "gamemem/usage_objects.h"
#include "track_spans.h"
#include "watched_reads.h"

namespace halvorne {
namespace {

using gamemem::HeldSpan;
using gamemem::TrackReservations;
using namespace halvorne::testing;
namespace swiss = gamemem::layout::swiss_table;

// The spans of one sub-table's tracks in the order of the slots they landed in.
void appendInSlotOrder(std::vector<SpanFields>& spans,
                       const std::vector<const TrackReservations*>& tracks,
                       const gamemem::BuiltSwissTable& table) {
    // Pairs each track with tables.slotAddresses[i], which relies on the i-th address being the
    // slot of the i-th track handed to the writer. The tracks must therefore come in the order
    // they were written.
    std::vector<std::pair<std::uint64_t, const TrackReservations*>> bySlot;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        bySlot.emplace_back(table.slotAddresses[i], tracks[i]);
    }
    // Sorting by slot address gives the expected order: lowest address first, each track's entries
    // kept in their own order.
    std::sort(bySlot.begin(), bySlot.end());
    for (const auto& [address, track] : bySlot) {
        appendExpected(spans, track->track, track->entries);
    }
}

// The pointers point into tracks, so they stay valid only while that vector is alive and not
// resized.
std::vector<const TrackReservations*> pointersTo(const std::vector<TrackReservations>& tracks) {
    std::vector<const TrackReservations*> pointers;
    for (const TrackReservations& track : tracks) {
        pointers.push_back(&track);
    }
    return pointers;
}

// Feeds the watched read callback, its context and the fake root to the library call, so every
// read the step makes passes through game.watch.
bool captureReservations(FakeGame& game, std::vector<SdkTrackSpan>& spans) {
    return captureReservations(game.read, game.context, game.root, true, spans);
}

class Reservations : public ::testing::Test {
protected:
    // Start of sub-table k's header in the fake objects; tests add swiss field offsets to it or
    // arm triggers on it.
    std::uint64_t headerAddress(unsigned k) const {
        return gamemem::reservationHeaderAddress(game.objects, k);
    }

    FakeGame game;
};

TEST_F(Reservations, AllSubTablesEmptyGiveNoSpans) {
    // The pre-filled span shows that the capture clears its output before filling it, even when
    // there is nothing to read.
    std::vector<SdkTrackSpan> spans{SdkTrackSpan{1, 2, 0, 0}};
    EXPECT_TRUE(captureReservations(game, spans));
    EXPECT_TRUE(spans.empty());
}

TEST_F(Reservations, SpansComeInSubTableSlotAndEntryOrder) {
    std::vector<TrackReservations> tracks;
    // With n from 1 to 40, n % 4 gives 0 to 3 entries per track, so some tracks hold no entries
    // and add no spans. The third field is the spare room that the entry-array cap test also
    // varies.
    for (std::uint32_t n = 1; n <= 40; ++n) {
        tracks.push_back({trackId(n), someEntries(n, n % 4), n % 3});
    }
    const auto tables = gamemem::writeReservations(game.space, game.objects, tracks);
    // writeReservations puts each track into the sub-table of its slot number modulo 16.
    std::vector<SpanFields> expected;
    // Sub-tables are walked from 0 to 15 and slots within each by address, which is the whole
    // order the capture must produce.
    for (unsigned k = 0; k < 16; ++k) {
        std::vector<const TrackReservations*> inTable;
        for (const TrackReservations& track : tracks) {
            if (gamemem::idSlotNumber(track.track) % 16 == k) {
                inTable.push_back(&track);
            }
        }
        appendInSlotOrder(expected, inTable, tables[k]);
    }
    std::vector<SdkTrackSpan> spans;
    ASSERT_TRUE(captureReservations(game, spans));
    EXPECT_EQ(fieldsOf(spans), expected);
}

TEST(ReservationEntries, MustNameATrainAndHoldTwoFractions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::uint64_t track;
        HeldSpan entry;
        bool accepted;
    };
    const Case cases[] = {
        {"fractions in reverse order", trackId(3), {trainId(1), 0.75, 0.25}, true},
        {"whole track", trackId(3), {trainId(1), 0.0, 1.0}, true},
        {"one point", trackId(3), {trainId(1), 0.5, 0.5}, true},
        {"below zero", trackId(3), {trainId(1), -0.0001, 0.5}, false},
        {"above one", trackId(3), {trainId(1), 0.5, 1.0001}, false},
        {"not a number", trackId(3), {trainId(1), nan, 0.5}, false},
        {"infinite", trackId(3), {trainId(1), 0.5, infinity}, false},
        {"train id with a track tag", trackId(3), {trackId(1), 0.2, 0.4}, false},
        {"key with a station tag",
         gamemem::makeId(gamemem::IdTag::Station, 3),
         {trainId(1), 0.2, 0.4},
         false},
    };
    // A fresh FakeGame per case keeps one case's table from leaking into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        gamemem::writeReservationTable(game.space, game.objects, 5,
                                       std::vector{TrackReservations{c.track, {c.entry}}});
        std::vector<SdkTrackSpan> spans;
        EXPECT_EQ(captureReservations(game, spans), c.accepted);
        std::vector<SpanFields> expected;
        // One rejected entry refuses the whole capture, so a refused case expects no spans at all,
        // not the other spans.
        if (c.accepted) {
            appendExpected(expected, c.track, {c.entry});
        }
        EXPECT_EQ(fieldsOf(spans), expected);
    }
}

TEST(ReservationSubTables, ShapeAndSlotBudget) {
    struct Case {
        const char* name;
        // A capacity of 0 writes no track at all, so that sub-table contributes no spans.
        std::vector<std::uint64_t> capacities;  // of sub-tables 0, 1, ...; 0 holds no track
        std::uint64_t lastCapacityWritten;      // replaces the last sub-table's capacity unless 0
        bool accepted;
    };
    // Capacities 0 and 7 pass, while 6 and 8 are refused. In the budget cases, 524287 + 524287 + 1
    // = 1,048,575 is accepted, while 524287 + 524287 + 3 = 1,048,577 is refused.
    const Case cases[] = {
        {"capacity 0", {0}, 0, true},
        {"capacity 7", {7}, 0, true},
        {"capacity 6", {7}, 6, false},
        {"capacity 8", {15}, 8, false},
        {"budget used up to its last slot", {524287, 524287, 1}, 0, true},
        {"budget exceeded", {524287, 524287, 3}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame game;
        std::vector<SpanFields> written;
        for (unsigned k = 0; k < c.capacities.size(); ++k) {
            std::vector<TrackReservations> tracks;
            if (c.capacities[k] != 0) {
                // Track k+1 goes straight into sub-table k, because writeReservationTable takes
                // the sub-table index itself.
                tracks.push_back({trackId(k + 1), someEntries(k, 1)});
                appendExpected(written, tracks[0].track, tracks[0].entries);
            }
            gamemem::writeReservationTable(game.space, game.objects, k, tracks, c.capacities[k]);
        }
        // The capacity is overwritten after the table is written, so the slots stay laid out for
        // the old capacity while the header claims another.
        if (c.lastCapacityWritten != 0) {
            const unsigned last = unsigned(c.capacities.size() - 1);
            game.space.writeValue(
                gamemem::reservationHeaderAddress(game.objects, last) + swiss::capacity,
                c.lastCapacityWritten);
        }
        std::vector<SdkTrackSpan> spans;
        EXPECT_EQ(captureReservations(game, spans), c.accepted);
        EXPECT_EQ(fieldsOf(spans), c.accepted ? written : std::vector<SpanFields>{});
    }
}

// Two full slots are written, then the header's size is set to 1; the mismatch must refuse the
// attempt.
TEST_F(Reservations, SizeMustMatchTheFullSlots) {
    const std::vector tracks{TrackReservations{trackId(2), someEntries(2, 2)},
                             TrackReservations{trackId(18), someEntries(3, 1)}};
    gamemem::writeReservationTable(game.space, game.objects, 2, tracks);
    game.space.writeValue(headerAddress(2) + swiss::size, std::uint64_t(1));
    std::vector<SdkTrackSpan> spans;
    EXPECT_FALSE(captureReservations(game, spans));
    EXPECT_TRUE(spans.empty());
}

TEST(ReservationEntryArrays, OneTrackHoldsAtMost16384Entries) {
    // With one entry, spare 16383 makes 16384 and is accepted; spare 16384 makes 16385 and is
    // refused. The limit applies to the array's room, not only to the entries in use.
    for (const std::uint64_t spare : {std::uint64_t(16383), std::uint64_t(16384)}) {
        SCOPED_TRACE(spare);
        FakeGame game;
        gamemem::writeReservationTable(
            game.space, game.objects, 0,
            std::vector{TrackReservations{trackId(1), someEntries(1, 1), spare}});
        std::vector<SdkTrackSpan> spans;
        EXPECT_EQ(captureReservations(game, spans), spare + 1 <= 16384);
    }
}

// 64 tracks of 16,384 entries reach the cap of spans exactly; one entry more is refused.
TEST(ReservationEntryArrays, AttemptHoldsAtMostOneMillionSpans) {
    for (const bool oneMore : {false, true}) {
        SCOPED_TRACE(oneMore);
        FakeGame game;
        std::vector<TrackReservations> tracks;
        // 64 tracks × 16,384 entries = 1,048,576 spans.
        const std::vector<HeldSpan> full(16384, HeldSpan{trainId(9), 0.25, 0.5});
        for (std::uint32_t n = 0; n < 64; ++n) {
            tracks.push_back({trackId(n), full});
        }
        if (oneMore) {
            tracks.push_back({trackId(64), {HeldSpan{trainId(9), 0.25, 0.5}}});
        }
        gamemem::writeReservations(game.space, game.objects, tracks);
        std::vector<SdkTrackSpan> spans;
        EXPECT_EQ(captureReservations(game, spans), !oneMore);
        // Even the 1,048,576 valid spans are dropped when the attempt is refused.
        EXPECT_EQ(spans.size(), oneMore ? 0u : 64u * 16384u);
    }
}

// The game rewrites memory between the step's read and its re-read: that attempt fails and
// the next one reads the new state.
TEST_F(Reservations, ChangesBeforeTheReReadAreReadAgain) {
    const std::vector before{TrackReservations{trackId(4), someEntries(4, 2)}};
    const std::vector after{TrackReservations{trackId(20), someEntries(9, 3)},
                            TrackReservations{trackId(36), someEntries(1, 1)}};
    // Both tables are written to sub-table 4, and the second write leaves the new header in place,
    // so the old header is written back. The trigger then swaps in the new header after the first
    // header read, which forces a mismatch on the re-read.
    const auto oldTable = gamemem::writeReservationTable(game.space, game.objects, 4, before);
    const auto newTable = gamemem::writeReservationTable(game.space, game.objects, 4, after);
    game.space.writeBytes(headerAddress(4), oldTable.header);
    game.watch.after(headerAddress(4), 1,
                     [&] { game.space.writeBytes(headerAddress(4), newTable.header); });

    std::vector<SdkTrackSpan> spans;
    // The capture must still succeed, by retrying on the new state rather than reporting the
    // mismatch.
    ASSERT_TRUE(captureReservations(game, spans));
    std::vector<SpanFields> expected;
    appendInSlotOrder(expected, pointersTo(after), newTable);
    EXPECT_EQ(fieldsOf(spans), expected);
}

TEST_F(Reservations, SlotChangedBeforeItsReReadIsReadAgain) {
    const std::vector tracks{TrackReservations{trackId(7), someEntries(7, 3)}};
    const auto table = gamemem::writeReservationTable(game.space, game.objects, 7, tracks);
    // Within a slot, the word at +8 is where entries begin (used in the next test) and the word at
    // +16 is where they end. Each entry is 32 bytes, so moving the end back by 32 drops exactly
    // one entry.
    const std::uint64_t slot = table.slotAddresses[0];
    const std::uint64_t entriesEnd = game.wordAt(slot + 16);
    // The game drops the track's last entry once the step has copied the slots.
    game.watch.after(table.slots, 1, [&] { game.space.writeValue(slot + 16, entriesEnd - 32); });

    std::vector<SdkTrackSpan> spans;
    ASSERT_TRUE(captureReservations(game, spans));
    std::vector<SpanFields> expected;
    appendExpected(expected, trackId(7), {tracks[0].entries[0], tracks[0].entries[1]});
    EXPECT_EQ(fieldsOf(spans), expected);
}

TEST_F(Reservations, EntriesChangedBeforeTheReReadAreReadAgain) {
    const std::vector tracks{TrackReservations{trackId(7), someEntries(7, 2)}};
    const auto table = gamemem::writeReservationTable(game.space, game.objects, 7, tracks);
    const std::uint64_t entries = game.wordAt(table.slotAddresses[0] + 8);
    const std::vector<HeldSpan> moved{HeldSpan{trainId(3), 0.9, 0.6},
                                      HeldSpan{trainId(4), 0.1, 0.0}};
    // Rewrites the entry array in place after its first read. The new entries carry reversed
    // fractions, which are still valid, so the re-read must yield exactly them.
    game.watch.after(entries, 1, [&] {
        game.space.writeBytes(entries, gamemem::encodeReservationEntries(moved));
    });

    std::vector<SdkTrackSpan> spans;
    ASSERT_TRUE(captureReservations(game, spans));
    std::vector<SpanFields> expected;
    appendExpected(expected, trackId(7), moved);
    EXPECT_EQ(fieldsOf(spans), expected);
}

}  // namespace
}  // namespace halvorne
