/*
 * Tests how packed track node records are decoded, how their ids are indexed to record positions,
 * and how their links become pairs and per-record link counts. The last test runs these in order:
 * decode, index, pair, count.
 */
#include "map_fixtures.h"
#include "mapview/track_nodes.h"

#include <gtest/gtest.h>

namespace quarro {

namespace {

TEST(TrackNodes, DecodesWholeRecordsAndIgnoresTheTail) {
    const std::vector<SdkTrackNode> source{{0x1000000010000, 7, 0, 1.5, -2.25},
                                           {0x1000000020000, 0, 9, -300.0, 4e6}};
    const QByteArray full = encodeNodes(source);
    struct Case {
        const char* name;
        QByteArray bytes;
        std::size_t records;
    };
    // A record is 40 bytes: 39 bytes give no node, 40 give one, and a tail shorter than a record
    // is dropped without error.
    const Case cases[] = {
        {"empty", QByteArray(), 0},
        {"shorter than a record", full.left(39), 0},
        {"one record", full.left(40), 1},
        {"two records and a five-byte tail", full + QByteArray(5, '\x7f'), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SdkTrackNode> nodes = decodeTrackNodes(c.bytes);
        ASSERT_EQ(nodes.size(), c.records);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i].id, source[i].id);
            EXPECT_EQ(nodes[i].linkA, source[i].linkA);
            EXPECT_EQ(nodes[i].linkB, source[i].linkB);
            EXPECT_EQ(nodes[i].x, source[i].x);
            EXPECT_EQ(nodes[i].y, source[i].y);
        }
    }
}

TEST(TrackNodes, IndexKeepsTheFirstRecordOfAnId) {
    const std::vector<SdkTrackNode> nodes{{5, 0, 0, 0, 0}, {6, 0, 0, 0, 0}, {5, 0, 0, 1, 1}};
    // The index starts with a stale entry, so the test also checks that indexing replaces what was
    // there.
    TrackNodeIndex index{{99, 42}};
    indexTrackNodes(nodes, index);
    EXPECT_EQ(index.size(), 2u);
    // The second record with id 5, at position 2, does not take the place of the first.
    EXPECT_EQ(index.at(5), 0u);
    EXPECT_EQ(index.at(6), 1u);
    EXPECT_FALSE(index.contains(99));
    EXPECT_LE(index.max_load_factor(), 1.0f);
}

struct LinkCase {
    const char* name;
    std::vector<SdkTrackNode> nodes;
    std::vector<std::uint32_t> degree;
    // Pairs of record positions. When only one record names the other, the naming record comes
    // first; a link to an id with no record gives no pair.
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
};

std::vector<LinkCase> linkCases() {
    // In the duplicate case, id 1 is indexed to record 0, so record 2 can name id 2 but no link
    // can lead to record 2. Its degree still counts its own link.
    return {
        {"both name each other", {{1, 2, 0, 0, 0}, {2, 1, 0, 0, 0}}, {1, 1}, {{0, 1}}},
        {"only the larger names the smaller", {{1, 0, 0, 0, 0}, {2, 0, 1, 0, 0}}, {1, 1}, {{1, 0}}},
        {"only the smaller names the larger", {{1, 0, 2, 0, 0}, {2, 0, 0, 0, 0}}, {1, 1}, {{0, 1}}},
        {"three name a fourth that names none",
         {{10, 0, 0, 0, 0}, {11, 10, 0, 0, 0}, {12, 0, 10, 0, 0}, {13, 10, 0, 0, 0}},
         {3, 1, 1, 1},
         {{1, 0}, {2, 0}, {3, 0}}},
        {"link to an id without a record", {{1, 77, 0, 0, 0}}, {0}, {}},
        {"no links", {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}}, {0, 0}, {}},
        {"a chain named from both ends",
         {{1, 2, 0, 0, 0}, {2, 1, 3, 0, 0}, {3, 2, 0, 0, 0}},
         {1, 2, 1},
         {{0, 1}, {1, 2}}},
        {"a duplicate id still links but cannot be reached",
         {{1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {1, 2, 0, 0, 0}},
         {1, 2, 1},
         {{1, 0}, {2, 1}}},
    };
}

TEST(TrackNodes, EachLinkedPairCountsAndDrawsOnce) {
    for (const LinkCase& c : linkCases()) {
        SCOPED_TRACE(c.name);
        TrackNodeIndex index;
        indexTrackNodes(c.nodes, index);
        const std::vector<LinkedPair> linked = linkedPairs(c.nodes, index);
        EXPECT_EQ(countLinks(c.nodes.size(), linked), c.degree);
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (const LinkedPair& pair : linked) pairs.emplace_back(pair.first, pair.second);
        EXPECT_EQ(pairs, c.pairs);
    }
}

}  // namespace

}  // namespace quarro
