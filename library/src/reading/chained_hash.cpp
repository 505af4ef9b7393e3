#include "reading/chained_hash.h"

#include <unordered_set>

#include "reading/game_bytes.h"
#include "reading/game_pointer.h"
#include "reading/reread.h"

namespace halvorne {
namespace {

bool layoutUsable(const ChainedHashLayout& layout) {
    return layout.headerSize >= layout.bucketArrayOffset + 8 &&
           layout.headerSize >= layout.bucketCountOffset + 8 &&
           layout.nodeSize >= layout.nextOffset + 8 && layout.nodeSize >= 8 &&
           layout.maxBuckets >= 1;
}

class ChainWalk {
public:
    ChainWalk(ReadCallback read, void* context, const ChainedHashLayout& layout,
              const ChainedNodeHandler& handler, ChainedHashCopy& copy)
        : read_(read),
          context_(context),
          layout_(layout),
          handler_(handler),
          copy_(copy),
          node_(layout.nodeSize, 0) {}

    bool walkBucket(std::uint64_t bucket) {
        const std::uint64_t bucketCount = copy_.buckets.size() - 1;
        const std::uint64_t endMarker = copy_.buckets.back();
        std::uint64_t pointer = copy_.buckets[bucket];
        while (pointer != 0) {
            if (pointer == endMarker) {
                return layout_.endMarkerEndsChain;
            }
            if (!isValidGamePointer(pointer) || copy_.visitedNodes >= layout_.maxNodes ||
                !visited_.insert(pointer).second) {
                return false;
            }
            ++copy_.visitedNodes;
            if (!read_(context_, pointer, node_.data(), node_.size())) {
                return false;
            }
            const std::span<const std::uint8_t> node(node_);
            if (loadField<std::uint64_t>(node, 0) % bucketCount != bucket ||
                !handler_(node, pointer)) {
                return false;
            }
            pointer = loadField<std::uint64_t>(node, layout_.nextOffset);
        }
        return true;
    }

private:
    ReadCallback read_;
    void* context_;
    const ChainedHashLayout& layout_;
    const ChainedNodeHandler& handler_;
    ChainedHashCopy& copy_;
    std::vector<std::uint8_t> node_;
    std::unordered_set<std::uint64_t> visited_;
};

}  // namespace

bool readChainedHashBuckets(ReadCallback read, void* context, const ChainedHashLayout& layout,
                            ChainedHashCopy& copy) {
    copy = ChainedHashCopy{};
    if (read == nullptr || !layoutUsable(layout)) {
        return false;
    }
    copy.header.assign(layout.headerSize, 0);
    if (!read(context, layout.headerAddress, copy.header.data(), copy.header.size())) {
        return false;
    }
    const auto bucketArray = loadField<std::uint64_t>(copy.header, layout.bucketArrayOffset);
    const auto bucketCount = loadField<std::uint64_t>(copy.header, layout.bucketCountOffset);
    if (!isValidGamePointer(bucketArray) || bucketCount < 1 || bucketCount > layout.maxBuckets) {
        return false;
    }
    copy.buckets.assign(bucketCount + 1, 0);
    return read(context, bucketArray, copy.buckets.data(),
                copy.buckets.size() * sizeof(std::uint64_t));
}

bool rereadChainedHashBuckets(ReadCallback read, void* context, const ChainedHashLayout& layout,
                              const ChainedHashCopy& copy) {
    const auto bucketArray = loadField<std::uint64_t>(copy.header, layout.bucketArrayOffset);
    return rereadEquals(read, context, bucketArray, copy.buckets.data(),
                        copy.buckets.size() * sizeof(std::uint64_t)) &&
           rereadEquals(read, context, layout.headerAddress, copy.header.data(),
                        copy.header.size());
}

bool readChainedHash(ReadCallback read, void* context, const ChainedHashLayout& layout,
                     const ChainedNodeHandler& handler, ChainedHashCopy& copy) {
    if (!readChainedHashBuckets(read, context, layout, copy)) {
        return false;
    }
    ChainWalk walk(read, context, layout, handler, copy);
    const std::uint64_t bucketCount = copy.buckets.size() - 1;
    for (std::uint64_t bucket = 0; bucket < bucketCount; ++bucket) {
        if (!walk.walkBucket(bucket)) {
            return false;
        }
    }
    return rereadChainedHashBuckets(read, context, layout, copy);
}

}  // namespace halvorne
