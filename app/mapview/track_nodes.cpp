#include "mapview/track_nodes.h"

#include <bit>
#include <cstring>

namespace quarro {

static_assert(std::endian::native == std::endian::little,
              "track-node records are copied byte for byte");

std::vector<SdkTrackNode> decodeTrackNodes(const QByteArray& bytes) {
    const std::size_t count = static_cast<std::size_t>(bytes.size()) / sizeof(SdkTrackNode);
    std::vector<SdkTrackNode> nodes(count);
    if (count > 0) std::memcpy(nodes.data(), bytes.constData(), count * sizeof(SdkTrackNode));
    return nodes;
}

void indexTrackNodes(const std::vector<SdkTrackNode>& nodes, TrackNodeIndex& index) {
    index.clear();
    index.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) index.try_emplace(nodes[i].id, i);
}

std::vector<LinkedPair> linkedPairs(const std::vector<SdkTrackNode>& nodes,
                                    const TrackNodeIndex& index) {
    std::vector<LinkedPair> pairs;
    pairs.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const SdkTrackNode& node = nodes[i];
        for (const std::uint64_t link : {node.linkA, node.linkB}) {
            if (link == 0) continue;
            const std::size_t* found = index.find(link);
            if (found == nullptr) continue;
            const std::size_t j = *found;
            const bool namedBack = nodes[j].linkA == node.id || nodes[j].linkB == node.id;
            if (link < node.id && namedBack) continue;
            pairs.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
        }
    }
    return pairs;
}

std::vector<std::uint32_t> countLinks(std::size_t recordCount,
                                      const std::vector<LinkedPair>& pairs) {
    std::vector<std::uint32_t> degree(recordCount, 0);
    for (const LinkedPair& pair : pairs) {
        ++degree[pair.first];
        ++degree[pair.second];
    }
    return degree;
}

}  // namespace quarro
