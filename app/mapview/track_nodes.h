#pragma once

#include "HalvorneSDK.h"
#include "open_id_table.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarro {

// Track id to position of its first record, looked up in the order a data map mostly names
// ids (slot order) in neighbouring places.
using TrackNodeIndex = OpenIdTable<std::size_t, openid::SlotOrderHome>;

// One link between two records, drawn as one segment: first names second, or both name each
// other.
struct LinkedPair {
    std::uint32_t first;
    std::uint32_t second;
};

// Whole 40-byte records of the bytes, in their order; a shorter tail is ignored.
std::vector<SdkTrackNode> decodeTrackNodes(const QByteArray& bytes);

// Refills index with the position of the first record of each id.
void indexTrackNodes(const std::vector<SdkTrackNode>& nodes, TrackNodeIndex& index);

// One entry per linked pair of records, whether one or both of them name the other, in record
// order: a link back to a smaller id that the other record returns is left to that record.
std::vector<LinkedPair> linkedPairs(const std::vector<SdkTrackNode>& nodes,
                                    const TrackNodeIndex& index);

// One link count per record, each linked pair counted once.
std::vector<std::uint32_t> countLinks(std::size_t recordCount,
                                      const std::vector<LinkedPair>& pairs);

}  // namespace quarro
