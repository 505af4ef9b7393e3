#include "track_nodes.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "track-node records are copied byte for byte");

std::vector<SdkTrackNode> decodeTrackNodes(const QByteArray &bytes)
{
    const std::size_t count = static_cast<std::size_t>(bytes.size()) / sizeof(SdkTrackNode);
    std::vector<SdkTrackNode> nodes(count);
    if (count > 0)
        std::memcpy(nodes.data(), bytes.constData(), count * sizeof(SdkTrackNode));
    return nodes;
}

void indexTrackNodes(const std::vector<SdkTrackNode> &nodes, TrackNodeIndex &index)
{
    index.clear();
    index.max_load_factor(1.0f);
    index.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        index.try_emplace(nodes[i].id, i);
}

std::vector<std::uint32_t> countLinks(const std::vector<SdkTrackNode> &nodes,
                                      const TrackNodeIndex &index)
{
    std::vector<std::uint32_t> degree(nodes.size(), 0);
    forEachLinkedPair(nodes, index, [&degree](std::size_t i, std::size_t j) {
        ++degree[i];
        ++degree[j];
    });
    return degree;
}
