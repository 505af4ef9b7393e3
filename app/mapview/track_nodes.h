#pragma once

#include "HalvorneSDK.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// Track id to position of its first record. Open addressing over a power-of-two table kept at
// most half full: a network of a hundred thousand tracks is indexed and looked up hundreds of
// thousands of times per new network and per frame, which a node-based map does several times
// slower.
class TrackNodeIndex {
public:
    TrackNodeIndex() = default;
    TrackNodeIndex(std::initializer_list<std::pair<std::uint64_t, std::size_t>> entries);

    void clear();
    void reserve(std::size_t count);
    // Adds the entry unless the id is already there; answers whether it was added.
    bool try_emplace(std::uint64_t id, std::size_t position);

    // The position of the id, or nullptr when it has none.
    const std::size_t* find(std::uint64_t id) const;
    std::size_t at(std::uint64_t id) const;
    bool contains(std::uint64_t id) const { return find(id) != nullptr; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    float max_load_factor() const { return 0.5f; }

private:
    struct Slot {
        std::uint64_t id = 0;
        std::size_t position = vacant;
    };
    static constexpr std::size_t vacant = static_cast<std::size_t>(-1);

    std::size_t slotOf(std::uint64_t id) const;

    std::vector<Slot> table;
    std::size_t count = 0;
};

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
