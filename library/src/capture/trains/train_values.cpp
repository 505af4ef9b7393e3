/*
 * Reads the game's table that maps train ids to values and gives qualifying trains their value.
 * readTrainValues retries readTrainValuesOnce up to kAttempts times. Each attempt reads the owner
 * pointer from the runtime state and walks the owner's chained hash table through
 * readChainedHashAhead, using takeValueNode as the node handler. It then rereads the owner pointer
 * to confirm it held still. applyTrainValues then looks each qualifying train up in the filled
 * work.trainValues map.
 */
#include "capture/trains/train_values.h"

#include <unordered_map>

#include "reading/chained_hash_read_ahead.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"
#include "reading/game_pointer.h"
#include "reading/reread.h"

namespace halvorne {

namespace train_value_owner = train_layout::train_value_owner;
namespace train_value_node = train_layout::train_value_node;

namespace {

// Whole-table attempts made before giving up; each attempt starts from an empty map.
constexpr int kAttempts = 3;
// Bucket and node limits passed to the chained hash walk as maxBuckets and maxNodes.
constexpr std::uint64_t kMostBuckets = 1'048'576;
constexpr std::uint64_t kMostNodes = 1'048'576;

using TrainValues = std::unordered_map<std::uint64_t, std::uint32_t>;

// Stores one node's key and value; the walk has read the node twice and found it unchanged.
bool takeValueNode(std::span<const std::uint8_t> node, TrainValues& values) {
    auto key = loadField<std::uint64_t>(node, train_value_node::kKey);
    auto value = loadField<std::int32_t>(node, train_value_node::kValue);
    // Rejects keys without the train tag and negative values; a key already stored also gives
    // false, because emplace does not overwrite it.
    if (!hasTag(key, IdTag::Train) || value < 0) {
        return false;
    }
    return values.emplace(key, static_cast<std::uint32_t>(value)).second;
}

bool readTrainValuesOnce(const TrainCaptureWork& work, TrainValues& values) {
    // Cleared first so entries from an earlier failed attempt cannot mix with this one.
    values.clear();
    const std::uint64_t ownerPlace = work.root.runtimeState + train_layout::kTrainValueOwner;
    std::uint64_t owner = 0;
    if (!readValue(work.read, work.context, ownerPlace, owner) || !isValidGamePointer(owner)) {
        return false;
    }
    const ChainedHashLayout layout{
        .headerAddress = owner + train_value_owner::kTable,
        .headerSize = train_value_owner::kTableSize,
        .bucketArrayOffset = 0,
        .bucketCountOffset = 8,
        .maxBuckets = kMostBuckets,
        .nodeSize = train_value_node::kSize,
        .nextOffset = train_value_node::kNext,
        .maxNodes = kMostNodes,
        .endMarkerEndsChain = true,
    };
    ChainedHashCopy copy;
    auto handler = [&](std::span<const std::uint8_t> node, std::uint64_t) {
        return takeValueNode(node, values);
    };
    // Thousands of one-node chains: walked together, a few batch reads per round.
    const GameReader reader{work.read, work.readBatch, work.context};
    // The owner pointer is reread after the walk; if it changed meanwhile, the nodes may belong to
    // another owner, so the attempt fails.
    return readChainedHashAhead(reader, layout, handler, copy) &&
           rereadEquals(work.read, work.context, ownerPlace, &owner, sizeof owner);
}

bool readTrainValues(const TrainCaptureWork& work, TrainValues& values) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (readTrainValuesOnce(work, values)) {
            return true;
        }
    }
    // After the last failure the map is left empty rather than holding a partial table.
    values.clear();
    return false;
}

}  // namespace

void applyTrainValues(TrainCaptureWork& work) {
    if (!readTrainValues(work, work.trainValues)) {
        return;
    }
    for (auto& [id, train] : work.trains) {
        const SdkTrainService& service = train.service;
        // Only trains whose service was decoded and whose presence bits have bit 0 set get a
        // value; the others keep their detail untouched.
        if (!(service.flags & SdkTrainServiceFlag_Decoded) || !(service.presenceBits & 1u)) {
            continue;
        }
        auto value = work.trainValues.find(id);
        // A train missing from the table gets 0 but is still flagged as looked up, so the flag
        // tells a real 0 apart from no lookup.
        train.detail.tableValue = value == work.trainValues.end() ? 0 : value->second;
        train.detail.flags |= SdkTrainDetailFlag_TableValueLookedUp;
    }
}

}  // namespace halvorne
