/*
 * Reads a chained hash table with all its chains walked in lockstep. After the buckets are read,
 * each bucket's head node is queued. Each round then batch-reads every queued node twice, checks
 * it, hands it to the handler and queues its successor. State is shared between `copy` (the
 * buckets and the visited count) and the walker's queue, visited set and read buffers. The walk is
 * bracketed by readChainedHashBuckets before and rereadChainedHashBuckets after, and succeeds only
 * when all three steps do.
 */
#include "reading/chained_hash_read_ahead.h"

#include <cstring>
#include <span>
#include <unordered_set>
#include <vector>

#include "reading/chain_rounds.h"
#include "reading/game_bytes.h"
#include "reading/game_pointer.h"
#include "reading/read_buffer.h"

namespace halvorne {
namespace {

class ChainsAhead {
public:
    ChainsAhead(const GameReader& reader, const ChainedHashLayout& layout,
                const ChainedNodeHandler& handler, ChainedHashCopy& copy)
        : reader_(reader), layout_(layout), handler_(handler), copy_(copy) {}

    bool walk() {
        // The last entry of buckets is not a bucket but the value that marks a chain's end, so
        // only the entries before it are walked.
        const std::uint64_t bucketCount = copy_.buckets.size() - 1;
        for (std::uint64_t bucket = 0; bucket < bucketCount; ++bucket) {
            if (!follow(ChainAt{bucket, copy_.buckets[bucket]})) return false;
        }
        return walkChainsInRounds(
            going_, [&](std::span<const ChainAt> chains) { return readRound(chains); });
    }

private:
    // Puts a chain's next node in line for the next round; false when the pointer fails it.
    bool follow(const ChainAt& chain) {
        // A zero pointer ends a chain without error; the end marker ends it only when the layout
        // allows that, and otherwise fails the walk.
        if (chain.node == 0) return true;
        if (chain.node == copy_.buckets.back()) return layout_.endMarkerEndsChain;
        // The visited set refuses a node met before, whether a chain loops or two chains meet, and
        // maxNodes caps the whole walk.
        if (!isValidGamePointer(chain.node) || copy_.visitedNodes >= layout_.maxNodes ||
            !visited_.insert(chain.node).second) {
            return false;
        }
        ++copy_.visitedNodes;
        going_.push_back(chain);
        return true;
    }

    bool readRound(std::span<const ChainAt> chains) {
        const std::uint64_t nodeSize = layout_.nodeSize;
        nodes_.resize(chains.size() * 2 * nodeSize);
        blocks_.clear();
        for (std::size_t i = 0; i < chains.size(); ++i) {
            // Each chain owns 2 * nodeSize bytes: the first copy, then the second, queued back to
            // back so the second is the later read.
            std::uint8_t* copies = nodes_.data() + i * 2 * nodeSize;
            blocks_.push_back(ReadBlock{chains[i].node, copies, nodeSize});
            blocks_.push_back(ReadBlock{chains[i].node, copies + nodeSize, nodeSize});
        }
        if (!reader_.readBlocks(blocks_)) return false;
        const std::uint64_t bucketCount = copy_.buckets.size() - 1;
        for (std::size_t i = 0; i < chains.size(); ++i) {
            const std::span<const std::uint8_t> node(nodes_.data() + i * 2 * nodeSize, nodeSize);
            // A node passes when its two copies match and its key (first word) modulo the bucket
            // count is its own bucket; with 8 buckets, key 21 belongs in bucket 5. The handler
            // sees the first copy, then the next pointer is queued for the following round.
            if (std::memcmp(node.data(), node.data() + nodeSize, nodeSize) != 0 ||
                loadField<std::uint64_t>(node, 0) % bucketCount != chains[i].bucket ||
                !handler_(node, chains[i].node) ||
                !follow(ChainAt{chains[i].bucket,
                                loadField<std::uint64_t>(node, layout_.nextOffset)})) {
                return false;
            }
        }
        return true;
    }

    const GameReader& reader_;
    const ChainedHashLayout& layout_;
    const ChainedNodeHandler& handler_;
    ChainedHashCopy& copy_;
    std::vector<ChainAt> going_;
    std::unordered_set<std::uint64_t> visited_;
    ReadBuffer nodes_;
    std::vector<ReadBlock> blocks_;
};

}  // namespace

bool readChainedHashAhead(const GameReader& reader, const ChainedHashLayout& layout,
                          const ChainedNodeHandler& handler, ChainedHashCopy& copy) {
    if (!readChainedHashBuckets(reader.read, reader.context, layout, copy)) return false;
    ChainsAhead chains(reader, layout, handler, copy);
    return chains.walk() && rereadChainedHashBuckets(reader.read, reader.context, layout, copy);
}

}  // namespace halvorne
