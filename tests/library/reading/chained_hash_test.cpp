#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "fake_batch_read.h"
#include "gamemem/bytes.h"
#include "gamemem/chained_hash.h"
#include "gamemem/fake_address_space.h"
#include "gamemem/game_id.h"
#include "reading/chained_hash.h"
#include "reading/chained_hash_read_ahead.h"
#include "reading/game_bytes.h"

namespace halvorne {
namespace {

using gamemem::ChainEnd;
using gamemem::FakeAddressSpace;
using gamemem::IdTag;
using gamemem::makeId;
using gamemem::readThroughAddressSpace;

constexpr std::uint64_t kNodeSize = 24;
constexpr std::size_t kNextOffset = 16;
constexpr std::uint64_t kBucketCount = 4;
// The header this test uses: bucket array, bucket count, then a word only the re-read sees.
constexpr std::uint64_t kHeaderSize = 24;

// Six train-keyed nodes over four buckets, so some chains hold several nodes.
class ChainedHashTest : public ::testing::Test {
protected:
    void build(ChainEnd chainEnd = ChainEnd::Null) {
        std::vector<gamemem::Bytes> nodes;
        for (std::uint32_t i = 0; i < 6; ++i) {
            gamemem::Bytes node(16, 0);
            gamemem::store(std::span<std::uint8_t>(node), 0,
                           makeId(IdTag::Train, i, static_cast<std::uint16_t>(i)));
            gamemem::store(std::span<std::uint8_t>(node), 8, std::uint64_t{i});
            nodes.push_back(node);
        }
        table = gamemem::buildChainedHash(space,
                                          {.nodeSize = kNodeSize,
                                           .nextOffset = kNextOffset,
                                           .bucketCount = kBucketCount,
                                           .chainEnd = chainEnd},
                                          nodes);
        layout.headerAddress = space.allocate(kHeaderSize);
        space.writeValue<std::uint64_t>(layout.headerAddress, table.buckets);
        space.writeValue<std::uint64_t>(layout.headerAddress + 8, table.bucketCount);
        space.writeValue<std::uint64_t>(layout.headerAddress + 16, 0x5A5A);
    }

    bool read() {
        visited.clear();
        return readChainedHash(
            readThroughAddressSpace, &space, layout,
            [&](std::span<const std::uint8_t> node, std::uint64_t address) {
                visited.push_back(address);
                EXPECT_EQ(copy.visitedNodes, visited.size());
                return loadField<std::uint64_t>(node, 8) != refusedValue;
            },
            copy);
    }

    // The walk of all chains at once, through the batch form or block by block through the
    // single read; each node read twice.
    bool readAhead(bool batch) {
        visited.clear();
        const GameReader reader{readThroughAddressSpace, batch ? &testing::readFakeBatch : nullptr,
                                &space};
        return readChainedHashAhead(
            reader, layout,
            [&](std::span<const std::uint8_t> node, std::uint64_t address) {
                visited.push_back(address);
                return loadField<std::uint64_t>(node, 8) != refusedValue;
            },
            copy);
    }

    std::uint64_t nextOf(std::size_t node) const { return table.nodeAddresses[node] + kNextOffset; }

    FakeAddressSpace space;
    gamemem::BuiltChainedHash table;
    ChainedHashLayout layout{.headerSize = kHeaderSize,
                             .bucketArrayOffset = 0,
                             .bucketCountOffset = 8,
                             .maxBuckets = 1048576,
                             .nodeSize = kNodeSize,
                             .nextOffset = kNextOffset,
                             .maxNodes = 1048576,
                             .endMarkerEndsChain = false};
    ChainedHashCopy copy;
    std::vector<std::uint64_t> visited;
    std::uint64_t refusedValue = UINT64_MAX;
};

TEST_F(ChainedHashTest, VisitsEveryNodeBucketByBucket) {
    build();
    ASSERT_TRUE(read());
    // Keys i land in bucket i % 4: chains {0, 4}, {1, 5}, {2}, {3}.
    const std::vector<std::size_t> order = {0, 4, 1, 5, 2, 3};
    ASSERT_EQ(order.size(), visited.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(table.nodeAddresses[order[i]], visited[i]);
    }
    EXPECT_EQ(kBucketCount + 1, copy.buckets.size());
}

TEST_F(ChainedHashTest, EndMarkerEndsAChainOnlyWhereTheUseSaysSo) {
    struct Case {
        bool endsChain;
        bool accepted;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.endsChain);
        build(ChainEnd::EndMarker);
        layout.endMarkerEndsChain = c.endsChain;
        EXPECT_EQ(c.accepted, read());
    }
}

TEST_F(ChainedHashTest, AChainLoopingBackFailsInsteadOfLooping) {
    build();
    // The chain of bucket 0 is node 0 then node 4; send node 4 back to node 0.
    space.writeValue<std::uint64_t>(nextOf(4), table.nodeAddresses[0]);
    EXPECT_FALSE(read());
    EXPECT_EQ(2u, visited.size());
}

TEST_F(ChainedHashTest, StructuralFaultsFailTheTable) {
    struct Case {
        const char* name;
        std::function<void()> corrupt;
    };
    const Case cases[] = {
        {"node in the wrong bucket",
         [&] {
             space.writeValue<std::uint64_t>(table.nodeAddresses[4], makeId(IdTag::Train, 4, 5));
         }},
        {"next pointer misaligned",
         [&] { space.writeValue<std::uint64_t>(nextOf(0), table.nodeAddresses[4] + 4); }},
        {"next pointer unmapped", [&] { space.writeValue<std::uint64_t>(nextOf(0), 0x30000); }},
        {"bucket count zero",
         [&] { space.writeValue<std::uint64_t>(layout.headerAddress + 8, 0); }},
        {"bucket count above the use's range", [&] { layout.maxBuckets = kBucketCount - 1; }},
        {"bucket array pointer invalid",
         [&] { space.writeValue<std::uint64_t>(layout.headerAddress, 0xFFF8); }},
        {"more nodes than the use allows", [&] { layout.maxNodes = 5; }},
        {"node refused by the use", [&] { refusedValue = 5; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        layout.maxBuckets = 1048576;
        layout.maxNodes = 1048576;
        refusedValue = UINT64_MAX;
        c.corrupt();
        EXPECT_FALSE(read());
    }
}

TEST_F(ChainedHashTest, ExactlyTheAllowedNumberOfNodesPasses) {
    build();
    layout.maxNodes = 6;
    EXPECT_TRUE(read());
}

TEST_F(ChainedHashTest, ChangesBeforeTheFinalRereadFail) {
    // Header, bucket array and six nodes are read before the re-reads.
    constexpr std::uint64_t kReadsBeforeRereads = 8;
    struct Case {
        const char* name;
        std::uint64_t afterRead;
        std::function<std::uint64_t()> place;
        std::uint64_t value;
    };
    const Case cases[] = {
        {"bucket head", kReadsBeforeRereads, [&] { return table.buckets + 16; }, std::uint64_t{0}},
        {"end marker", kReadsBeforeRereads, [&] { return table.buckets + 8 * kBucketCount; },
         std::uint64_t{0x40000}},
        {"other header word", kReadsBeforeRereads + 1, [&] { return layout.headerAddress + 16; },
         std::uint64_t{1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        space.changeValueAfterRead<std::uint64_t>(c.afterRead, c.place(), c.value);
        EXPECT_FALSE(read());
        EXPECT_EQ(6u, visited.size());
    }
}

// Header and bucket array come before the first node.
constexpr std::uint64_t kReadsBeforeNodes = 2;

TEST_F(ChainedHashTest, AllChainsAtOnceVisitTheNodesOfTheOneByOneWalkFirstNodesFirst) {
    build();
    ASSERT_TRUE(read());
    std::vector<std::uint64_t> oneByOne = visited;
    std::sort(oneByOne.begin(), oneByOne.end());
    for (const bool batch : {true, false}) {
        SCOPED_TRACE(batch);
        ASSERT_TRUE(readAhead(batch));
        // The first nodes of chains {0, 4}, {1, 5}, {2}, {3}, then their second ones.
        const std::vector<std::size_t> order = {0, 1, 2, 3, 4, 5};
        ASSERT_EQ(order.size(), visited.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(table.nodeAddresses[order[i]], visited[i]);
        }
        std::sort(visited.begin(), visited.end());
        EXPECT_EQ(oneByOne, visited);
        EXPECT_EQ(6u, copy.visitedNodes);
    }
}

// Each node is read twice, the second time by a read of its own: a node that changes between
// the two fails the table, one that changes after both does not.
TEST_F(ChainedHashTest, AllChainsAtOnceReadEachNodeTwice) {
    struct Case {
        std::uint64_t changeAfterRead;
        bool accepted;
    };
    for (const bool batch : {true, false}) {
        for (const Case c :
             {Case{kReadsBeforeNodes + 1, false}, Case{kReadsBeforeNodes + 2, true}}) {
            SCOPED_TRACE(::testing::Message() << batch << " " << c.changeAfterRead);
            build();
            space.changeValueAfterRead<std::uint64_t>(c.changeAfterRead, table.nodeAddresses[0] + 8,
                                                      7);
            EXPECT_EQ(c.accepted, readAhead(batch));
        }
    }
}

TEST_F(ChainedHashTest, AllChainsAtOnceFailOnTheFaultsOfTheOneByOneWalk) {
    struct Case {
        const char* name;
        ChainEnd chainEnd;
        bool endMarkerEndsChain;
        std::function<void()> corrupt;
        bool accepted;
    };
    const Case cases[] = {
        {"end marker ending chains", ChainEnd::EndMarker, true, [] {}, true},
        {"end marker where the use forbids it", ChainEnd::EndMarker, false, [] {}, false},
        {"a chain looping back", ChainEnd::Null, false,
         [&] { space.writeValue<std::uint64_t>(nextOf(4), table.nodeAddresses[0]); }, false},
        {"node in the wrong bucket", ChainEnd::Null, false,
         [&] {
             space.writeValue<std::uint64_t>(table.nodeAddresses[4], makeId(IdTag::Train, 4, 5));
         },
         false},
        {"next pointer unmapped", ChainEnd::Null, false,
         [&] { space.writeValue<std::uint64_t>(nextOf(0), 0x30000); }, false},
        {"node refused by the use", ChainEnd::Null, false, [&] { refusedValue = 5; }, false},
        {"exactly the allowed number of nodes", ChainEnd::Null, false, [&] { layout.maxNodes = 6; },
         true},
        {"more nodes than the use allows", ChainEnd::Null, false, [&] { layout.maxNodes = 5; },
         false},
        {"bucket array changed before its re-read", ChainEnd::Null, false,
         [&] {
             space.changeValueAfterRead<std::uint64_t>(kReadsBeforeNodes + 12, table.buckets + 16,
                                                       0);
         },
         false},
    };
    for (const bool batch : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << batch << " " << c.name);
            build(c.chainEnd);
            layout.endMarkerEndsChain = c.endMarkerEndsChain;
            layout.maxNodes = 1048576;
            refusedValue = UINT64_MAX;
            c.corrupt();
            EXPECT_EQ(c.accepted, readAhead(batch));
        }
    }
}

}  // namespace
}  // namespace halvorne
