#pragma once

#include "HalvorneSDK.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

using TrackNodeIndex = std::unordered_map<std::uint64_t, std::size_t>;

// Whole 40-byte records of the bytes, in their order; a shorter tail is ignored.
std::vector<SdkTrackNode> decodeTrackNodes(const QByteArray &bytes);

// Refills index with the position of the first record of each id.
void indexTrackNodes(const std::vector<SdkTrackNode> &nodes, TrackNodeIndex &index);

// Calls visit(i, j) once per linked pair of records, whether one or both of them name
// the other: a link back to a smaller id that the other record returns is left to it.
template <typename Visit>
void forEachLinkedPair(const std::vector<SdkTrackNode> &nodes, const TrackNodeIndex &index,
                       Visit &&visit)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const SdkTrackNode &node = nodes[i];
        for (const std::uint64_t link : {node.linkA, node.linkB}) {
            if (link == 0)
                continue;
            const auto found = index.find(link);
            if (found == index.end())
                continue;
            const std::size_t j = found->second;
            const bool namedBack = nodes[j].linkA == node.id || nodes[j].linkB == node.id;
            if (link < node.id && namedBack)
                continue;
            visit(i, j);
        }
    }
}

// One link count per record, each linked pair counted once.
std::vector<std::uint32_t> countLinks(const std::vector<SdkTrackNode> &nodes,
                                      const TrackNodeIndex &index);
