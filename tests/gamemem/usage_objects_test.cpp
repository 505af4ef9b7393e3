/*
 * Tests the writers of per-track usage records. Reservations are spread over sixteen swiss-table
 * sub-tables in the runtime state. Occupations use a container with parallel key and entry arrays
 * plus a chained hash. Both tests gather (track, train, first, second) spans from the written
 * memory into a multiset and compare it with spans built from the input. Order is therefore free,
 * but a span written twice or dropped fails.
 */
#include "gamemem/usage_objects.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "read_back.h"

namespace gamemem {
namespace {

using namespace gamemem::testing;

using Span =
    std::tuple<std::uint64_t, std::uint64_t, double, double>;  // track, train, first, second

class UsageObjectsTest : public GameRootTest {
protected:
    // Entries of a begin/end/capacity triple at address, with the fraction offsets of the kind.
    void collectEntries(std::uint64_t triple, std::uint64_t track, std::uint64_t firstOffset,
                        std::multiset<Span>& spans) {
        const auto begin = readBack<std::uint64_t>(space, triple);
        const auto end = readBack<std::uint64_t>(space, triple + 8);
        const auto capacityEnd = readBack<std::uint64_t>(space, triple + 16);
        // A triple must have begin <= end <= capacityEnd and hold a whole number of 32-byte
        // entries.
        EXPECT_LE(begin, end);
        EXPECT_LE(end, capacityEnd);
        EXPECT_EQ((end - begin) % 32, 0u);
        for (std::uint64_t entry = begin; entry < end; entry += 32) {
            // The train id is the entry's first word, and its two fractions follow at firstOffset
            // and firstOffset + 8. firstOffset is 16 for reservations and 8 for occupation chains.
            spans.insert({track, readBack<std::uint64_t>(space, entry),
                          readBack<double>(space, entry + firstOffset),
                          readBack<double>(space, entry + firstOffset + 8)});
        }
    }
};

TEST_F(UsageObjectsTest, ReservationsSpreadOverSixteenSubTablesAtTheirOffsets) {
    const std::uint64_t trainA = makeId(IdTag::Train, 0), trainB = makeId(IdTag::Train, 1);
    // Two tracks have no entries, so a track key must be written even when its entry list is
    // empty.
    const std::vector<TrackReservations> tracks = {
        {makeId(IdTag::Track, 0), {{trainA, 0.75, 0.25}, {trainB, 0.0, 1.0}}, 2},
        {makeId(IdTag::Track, 16), {{trainA, 0.5, 0.6}}, 0},
        {makeId(IdTag::Track, 3), {}, 4},
        {makeId(IdTag::Track, 17), {}, 0},
    };
    writeReservations(space, root, tracks);

    std::multiset<Span> expected, found;
    for (const TrackReservations& track : tracks) {
        for (const HeldSpan& entry : track.entries)
            expected.insert({track.track, entry.train, entry.first, entry.second});
    }
    std::set<std::uint64_t> keys;
    for (unsigned k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        // Sub-table headers are 0x88 bytes apart from 0xDE8; for example, sub-table 2 starts at
        // 0xDE8 + 0x110 = 0xEF8.
        const std::uint64_t header = root.runtimeState + 0xDE8 + k * 0x88;
        const auto control = readBack<std::uint64_t>(space, header);
        const auto slots = readBack<std::uint64_t>(space, header + 8);
        const auto size = readBack<std::uint64_t>(space, header + 16);
        const auto capacity = readBack<std::uint64_t>(space, header + 24);
        // A zero control pointer marks an unused sub-table, and then every other header word must
        // be zero too.
        if (control == 0) {
            EXPECT_EQ(slots | size | capacity, 0u) << "an unused sub-table has an all-zero header";
            continue;
        }
        // capacity & (capacity + 1) is zero only for 2^n - 1 or 0: 7 & 8 is 0, while 6 & 7 is 6.
        EXPECT_EQ(capacity & (capacity + 1), 0u);
        const Bytes controlBytes = readBytes(space, control, capacity);
        std::uint64_t full = 0;
        for (std::uint64_t i = 0; i < capacity; ++i) {
            if (controlBytes[i] & 0x80) continue;
            ++full;
            // Each slot is 32 bytes: the track key word followed by the begin/end/capacity triple
            // at +8.
            const auto track = readBack<std::uint64_t>(space, slots + i * 32);
            // A track belongs in sub-table k, where k is its slot number mod 16.
            EXPECT_EQ(idSlotNumber(track) % 16, k);
            keys.insert(track);
            collectEntries(slots + i * 32 + 8, track, 16, found);
        }
        // The number of full control bytes must equal the stored size.
        EXPECT_EQ(full, size);
    }
    // Keys are counted across all sixteen sub-tables, so each track appears, including those with
    // no entries.
    EXPECT_EQ(keys.size(), tracks.size());
    EXPECT_EQ(found, expected);
}

TEST_F(UsageObjectsTest, OccupationContainerHoldsKeyedEntriesAndChains) {
    const std::uint64_t train = makeId(IdTag::Train, 2);
    OccupationContainer container;
    // The keyed list includes a zero key with a made-up train and fractions outside 0..1, which
    // must be copied as given.
    container.keyed = {{makeId(IdTag::Track, 1), {train, 0.1, 0.2}},
                       {0, {0xBAD, -5.0, 7.0}},
                       {makeId(IdTag::Track, 2), {train, 1.0, 0.0}}};
    // The chained list includes a track with no entries, whose node must still be written.
    container.chained = {{makeId(IdTag::Track, 3), {{train, 0.3, 0.4}, {train, 0.5, 0.6}}},
                         {makeId(IdTag::Track, 6), {{train, 0.0, 0.0}}},
                         {makeId(IdTag::Track, 4), {}}};
    container.bucketCount = 3;
    writeOccupations(space, root, container);

    // The header holds the key triple at 0x00, the entry triple at 0x18, the bucket pointer at
    // 0x38 and a 32-bit bucket count at 0x40.
    const std::uint64_t header = root.runtimeState + 0x2C8;
    const auto keysBegin = readBack<std::uint64_t>(space, header + 0x00);
    const auto keysEnd = readBack<std::uint64_t>(space, header + 0x08);
    EXPECT_GE(readBack<std::uint64_t>(space, header + 0x10), keysEnd);
    const auto entriesBegin = readBack<std::uint64_t>(space, header + 0x18);
    const auto entriesEnd = readBack<std::uint64_t>(space, header + 0x20);
    EXPECT_GE(readBack<std::uint64_t>(space, header + 0x28), entriesEnd);
    // Keys and entries are parallel arrays: key i at an 8-byte stride pairs with entry i at a
    // 32-byte stride.
    ASSERT_EQ((keysEnd - keysBegin) / 8, container.keyed.size());
    ASSERT_EQ((entriesEnd - entriesBegin) / 32, container.keyed.size());
    for (std::size_t i = 0; i < container.keyed.size(); ++i) {
        SCOPED_TRACE(i);
        expectFields(space, keysBegin + i * 8, {field("key", 0, container.keyed[i].track)});
        expectFields(space, entriesBegin + i * 32,
                     {field("train", 0x00, container.keyed[i].entry.train),
                      field("first", 0x08, container.keyed[i].entry.first),
                      field("second", 0x10, container.keyed[i].entry.second)});
    }

    const auto buckets = readBack<std::uint64_t>(space, header + 0x38);
    const auto bucketCount = readBack<std::uint32_t>(space, header + 0x40);
    ASSERT_EQ(bucketCount, 3u);
    std::multiset<Span> expected, found;
    for (const TrackOccupations& track : container.chained) {
        for (const HeldSpan& entry : track.entries)
            expected.insert({track.track, entry.train, entry.first, entry.second});
    }
    std::set<std::uint64_t> nodeTracks;
    for (std::uint32_t b = 0; b < bucketCount; ++b) {
        // These chains end at null, unlike the train value table. The next pointer is at node +
        // 0x20, and the entry triple is at node + 0x08.
        for (auto node = readBack<std::uint64_t>(space, buckets + b * 8); node != 0;
             node = readBack<std::uint64_t>(space, node + 0x20)) {
            const auto track = readBack<std::uint64_t>(space, node);
            nodeTracks.insert(track);
            collectEntries(node + 0x08, track, 8, found);
        }
    }
    // Counting distinct node tracks shows every chained track got a node, including the one with
    // no entries.
    EXPECT_EQ(nodeTracks.size(), container.chained.size());
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace gamemem
