/*
 * Tests buildChainedHash, which writes node byte images into a fake address space, links each node
 * into the chain of bucket key % bucketCount through a pointer at kNextOffset, and reports the
 * bucket array, the end marker and each node's address. The first test walks every bucket for
 * several cases and checks that each node sits in its own bucket and keeps its payload. It also
 * checks that chains end in 0 or in the end marker as chainEnd asks, that no chain cycles, and
 * that each key is reached exactly once. The second test checks that a chain keeps insertion order
 * and that an empty bucket holds 0.
 */
#include "gamemem/chained_hash.h"

#include <gtest/gtest.h>

#include <set>

#include "gamemem/fake_address_space.h"
#include "read_back.h"

namespace gamemem {
namespace {

using testing::readBack;

// A node is the 16 data bytes that node() supplies plus the 8-byte next pointer at offset 16,
// which the builder fills in.
constexpr std::uint64_t kNodeSize = 24;
constexpr std::uint64_t kNextOffset = 16;

// The key goes at offset 0 and key + 100 at offset 8 so a walk can check that the payload survived
// copying; key 7 gives 7 and 107.
Bytes node(std::uint64_t key) {
    Bytes bytes(16, 0);
    store(std::span<std::uint8_t>(bytes), 0, key);
    store(std::span<std::uint8_t>(bytes), 8, key + 100);
    return bytes;
}

TEST(ChainedHash, EveryNodeIsInTheChainOfItsBucketAndChainsEndAsAsked) {
    struct Case {
        const char* name;
        std::uint64_t bucketCount;
        std::vector<std::uint64_t> keys;
        ChainEnd chainEnd;
    };
    const Case cases[] = {
        {"no nodes", 4, {}, ChainEnd::Null},
        {"one bucket, one chain", 1, {7, 8, 9}, ChainEnd::Null},
        {"collisions end at zero", 3, {0, 3, 6, 1, 5}, ChainEnd::Null},
        {"collisions end at the marker", 3, {0, 3, 6, 1, 5}, ChainEnd::EndMarker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAddressSpace space;
        std::vector<Bytes> nodes;
        for (std::uint64_t key : c.keys) nodes.push_back(node(key));
        const BuiltChainedHash table = buildChainedHash(space,
                                                        {.nodeSize = kNodeSize,
                                                         .nextOffset = kNextOffset,
                                                         .bucketCount = c.bucketCount,
                                                         .chainEnd = c.chainEnd},
                                                        nodes);

        EXPECT_EQ(table.bucketCount, c.bucketCount);
        // The end marker sits in the slot just past the last bucket, so with 3 buckets it is read
        // from buckets + 24. It must be nonzero so it cannot be mistaken for a null terminator.
        const auto endMarker = readBack<std::uint64_t>(space, table.buckets + c.bucketCount * 8);
        EXPECT_EQ(endMarker, table.endMarker);
        EXPECT_NE(endMarker, 0u);
        // In Null cases a chain must stop at 0, and in EndMarker cases it must stop at the marker.
        // Meeting the other value first fails one of the asserts below.
        const std::uint64_t terminator = c.chainEnd == ChainEnd::EndMarker ? endMarker : 0;

        std::vector<std::uint64_t> walked;
        std::set<std::uint64_t> visited;
        for (std::uint64_t b = 0; b < c.bucketCount; ++b) {
            std::uint64_t pointer = readBack<std::uint64_t>(space, table.buckets + b * 8);
            while (pointer != terminator) {
                ASSERT_NE(pointer, 0u) << "chain ended at 0 instead of the end marker";
                ASSERT_NE(pointer, endMarker) << "chain ended at the end marker instead of 0";
                // Without the visited set, a node linked back into its own chain would make the
                // while loop spin forever.
                ASSERT_TRUE(visited.insert(pointer).second) << "cycle";
                const auto key = readBack<std::uint64_t>(space, pointer);
                // With keys {0, 3, 6, 1, 5} and 3 buckets, 0, 3 and 6 belong in bucket 0, 1 in
                // bucket 1, and 5 in bucket 2.
                EXPECT_EQ(key % c.bucketCount, b);
                EXPECT_EQ(readBack<std::uint64_t>(space, pointer + 8), key + 100);
                walked.push_back(key);
                pointer = readBack<std::uint64_t>(space, pointer + kNextOffset);
            }
        }
        std::vector<std::uint64_t> expected = c.keys;
        std::sort(expected.begin(), expected.end(), [&](std::uint64_t a, std::uint64_t b) {
            return a % c.bucketCount < b % c.bucketCount;
        });
        std::stable_sort(walked.begin(), walked.end(), [&](std::uint64_t a, std::uint64_t b) {
            return a % c.bucketCount < b % c.bucketCount;
        });
        // Compared as multisets, so every key must be reached exactly once across all chains, in
        // any order.
        EXPECT_EQ(std::multiset<std::uint64_t>(walked.begin(), walked.end()),
                  std::multiset<std::uint64_t>(expected.begin(), expected.end()));
        // nodeAddresses follows the input order, so entry i must hold the node whose key is
        // c.keys[i].
        ASSERT_EQ(table.nodeAddresses.size(), c.keys.size());
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(readBack<std::uint64_t>(space, table.nodeAddresses[i]), c.keys[i]);
        }
    }
}

// Keys 2, 4 and 6 are all even, so with 2 buckets they share bucket 0 and bucket 1 stays empty.
// With chainEnd left at its default, the walk below stops at 0.
TEST(ChainedHash, ChainKeepsInsertionOrder) {
    FakeAddressSpace space;
    const std::vector<Bytes> nodes = {node(2), node(4), node(6)};
    const BuiltChainedHash table = buildChainedHash(
        space, {.nodeSize = kNodeSize, .nextOffset = kNextOffset, .bucketCount = 2}, nodes);
    std::vector<std::uint64_t> chain;
    for (std::uint64_t p = readBack<std::uint64_t>(space, table.buckets); p != 0;
         p = readBack<std::uint64_t>(space, p + kNextOffset)) {
        chain.push_back(readBack<std::uint64_t>(space, p));
    }
    EXPECT_EQ(chain, (std::vector<std::uint64_t>{2, 4, 6}));
    EXPECT_EQ(readBack<std::uint64_t>(space, table.buckets + 8), 0u) << "empty bucket";
}

}  // namespace
}  // namespace gamemem
