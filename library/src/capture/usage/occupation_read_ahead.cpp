/*
 * Walks the occupation container's bucket chains breadth-first, one round per chain depth, so the
 * nodes at one depth across all chains are read in a single batch. walk queues each bucket's first
 * node through follow, then hands going_ to walkChainsInRounds, which calls readRound on pending
 * chains. readRound batch-reads those nodes; planEntryReads records a ReadNode per node and plans
 * a second batch; checkAgain compares the copies and queues each next node. handOver runs only
 * after the whole walk succeeded.
 */
#include "capture/usage/occupation_read_ahead.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>
#include <vector>

#include "reading/chain_rounds.h"
#include "reading/game_bytes.h"
#include "reading/game_pointer.h"
#include "reading/read_buffer.h"

namespace halvorne {
namespace {

// A node read whole: where its entries lie among those kept.
struct ReadNode {
    // Kept so handOver can sort the nodes back into bucket order.
    std::uint64_t bucket = 0;
    // Taken from offset 0 of the node as first read.
    std::uint64_t track = 0;
    std::uint64_t entriesBegin = 0;  // in the game
    std::uint64_t entriesAt = 0;     // offset into the kept entries
    std::uint64_t entryBytes = 0;
};

class OccupationChains {
public:
    OccupationChains(const GameReader& reader, const OccupationChainRule& rule,
                     std::uint64_t entryRoom)
        : reader_(reader), rule_(rule), entryRoom_(entryRoom) {}

    bool walk(std::span<const std::uint8_t> buckets) {
        // One uint64 node pointer per bucket; trailing bytes short of 8 are ignored.
        for (std::uint64_t bucket = 0; bucket < buckets.size() / 8; ++bucket) {
            if (!follow(ChainAt{bucket, loadField<std::uint64_t>(buckets, bucket * 8)}))
                return false;
        }
        return walkChainsInRounds(
            going_, [&](std::span<const ChainAt> chains) { return readRound(chains); });
    }

    // Hands the nodes over in bucket and chain order: rounds read them by depth in the chain,
    // so a stable sort by bucket restores each chain's order.
    bool handOver(const OccupationNodeHandler& handler) {
        std::stable_sort(read_.begin(), read_.end(),
                         [](const ReadNode& a, const ReadNode& b) { return a.bucket < b.bucket; });
        const std::span<const std::uint8_t> entries(entries_);
        for (const ReadNode& node : read_) {
            if (!handler(node.track, entries.subspan(node.entriesAt, node.entryBytes)))
                return false;
        }
        return true;
    }

private:
    bool follow(const ChainAt& chain) {
        // A null pointer ends the chain and counts as success.
        if (chain.node == 0) return true;
        // Fails on an invalid pointer, on a node already seen (a cycle or a node shared by two
        // chains), and on a node beyond maxNodes in total; for example, with maxNodes 2 the third
        // distinct node fails.
        if (!isValidGamePointer(chain.node) || visited_.size() >= rule_.maxNodes ||
            !visited_.insert(chain.node).second) {
            return false;
        }
        going_.push_back(chain);
        return true;
    }

    bool readRound(std::span<const ChainAt> chains) {
        const std::uint64_t nodeSize = rule_.nodeSize;
        // One node-sized slot per chain in this round, filled by a single batch.
        nodes_.resize(chains.size() * nodeSize);
        blocks_.clear();
        for (std::size_t i = 0; i < chains.size(); ++i) {
            blocks_.push_back(ReadBlock{chains[i].node, nodes_.data() + i * nodeSize, nodeSize});
        }
        // The first batch fills nodes_; planEntryReads then rebuilds blocks_ as the second batch,
        // and the next call reads it.
        if (!reader_.readBlocks(blocks_) || !planEntryReads(chains)) return false;
        if (!reader_.readBlocks(blocks_)) return false;
        return checkAgain(chains);
    }

    // Per node: its entries, kept; its entries again and the node again, to compare.
    bool planEntryReads(std::span<const ChainAt> chains) {
        const std::uint64_t nodeSize = rule_.nodeSize;
        // Index of this round's first ReadNode, since read_ keeps the records of all earlier
        // rounds.
        const std::size_t firstNode = read_.size();
        std::uint64_t roundBytes = 0;
        for (std::size_t i = 0; i < chains.size(); ++i) {
            const std::span<const std::uint8_t> node(nodes_.data() + i * nodeSize, nodeSize);
            const GameArray array = loadGameArray(node, rule_.entriesOffset);
            const std::optional<std::uint64_t> count = gameArrayCount(array, rule_.entryRule);
            // entryRoom_ is shared across rounds; for example, with room 5 and two nodes of 3
            // entries, the second node fails.
            if (!count || *count > entryRoom_) return false;
            entryRoom_ -= *count;
            const std::uint64_t bytes = *count * rule_.entryRule.elementSize;
            read_.push_back(ReadNode{chains[i].bucket, loadField<std::uint64_t>(node, 0),
                                     array.begin, entries_.size() + roundBytes, bytes});
            roundBytes += bytes;
        }
        // Resized once before any pointer into entries_ is taken, since resizing can move the
        // buffer and leave earlier block pointers dangling.
        entries_.resize(entries_.size() + roundBytes);
        // Per node, again_ holds its entries copy and then its node copy, in the same order as the
        // blocks below.
        again_.resize(roundBytes + chains.size() * nodeSize);
        blocks_.clear();
        std::uint64_t againAt = 0;
        for (std::size_t i = 0; i < chains.size(); ++i) {
            const ReadNode& node = read_[firstNode + i];
            // An empty entry array gets no entry blocks, only the node reread.
            if (node.entryBytes > 0) {
                blocks_.push_back(ReadBlock{node.entriesBegin, entries_.data() + node.entriesAt,
                                            node.entryBytes});
                blocks_.push_back(
                    ReadBlock{node.entriesBegin, again_.data() + againAt, node.entryBytes});
                againAt += node.entryBytes;
            }
            blocks_.push_back(ReadBlock{chains[i].node, again_.data() + againAt, nodeSize});
            againAt += nodeSize;
        }
        return true;
    }

    // Compares the second copies with the first and puts each chain's next node in line.
    bool checkAgain(std::span<const ChainAt> chains) {
        const std::uint64_t nodeSize = rule_.nodeSize;
        // The records this round appended are the last chains.size() entries of read_.
        const std::size_t firstNode = read_.size() - chains.size();
        std::uint64_t againAt = 0;
        for (std::size_t i = 0; i < chains.size(); ++i) {
            const ReadNode& node = read_[firstNode + i];
            const std::uint8_t* first = nodes_.data() + i * nodeSize;
            // Both the entry bytes and the node must match their first reads; a mismatch means the
            // game changed them between the batches.
            if ((node.entryBytes > 0 &&
                 std::memcmp(entries_.data() + node.entriesAt, again_.data() + againAt,
                             node.entryBytes) != 0) ||
                std::memcmp(first, again_.data() + againAt + node.entryBytes, nodeSize) != 0) {
                return false;
            }
            // Advances by the same entries-then-node layout that planEntryReads used.
            againAt += node.entryBytes + nodeSize;
            const std::span<const std::uint8_t> copy(first, nodeSize);
            // The next pointer comes from the first copy, which the check above proved equal to
            // the second.
            if (!follow(
                    ChainAt{chains[i].bucket, loadField<std::uint64_t>(copy, rule_.nextOffset)}))
                return false;
        }
        return true;
    }

    // Held by reference; the object lives only inside readOccupationChainsAhead, whose arguments
    // outlive it.
    const GameReader& reader_;
    const OccupationChainRule& rule_;
    std::uint64_t entryRoom_;
    std::vector<ChainAt> going_;
    // Every node seen across all rounds and chains, used for the duplicate and maxNodes checks.
    std::unordered_set<std::uint64_t> visited_;
    std::vector<ReadNode> read_;
    ReadBuffer entries_;  // every node's entries, as first read
    ReadBuffer nodes_;    // the round's nodes, as first read
    ReadBuffer again_;    // the round's second copies
    std::vector<ReadBlock> blocks_;
};

}  // namespace

bool readOccupationChainsAhead(const GameReader& reader, const OccupationChainRule& rule,
                               std::span<const std::uint8_t> buckets, std::uint64_t entryRoom,
                               const OccupationNodeHandler& handler) {
    // The handler is not called unless every chain was walked and checked.
    OccupationChains chains(reader, rule, entryRoom);
    return chains.walk(buckets) && chains.handOver(handler);
}

}  // namespace halvorne
