#include "track_nodes.h"

#include <bit>
#include <cstring>
#include <stdexcept>

static_assert(std::endian::native == std::endian::little,
              "track-node records are copied byte for byte");

namespace {

constexpr std::size_t smallestTable = 16;
constexpr std::uint64_t mixFactor = 0x9E3779B97F4A7C15ull;
constexpr unsigned slotBits = 16;

// A game id keeps its slot number in bits 16 to 47. That number picks the table slot's low
// bits as it is, so that tracks named in slot order, as the lists of a data map mostly name
// them, are looked up in neighbouring table slots rather than all over the table; the kind and
// the low bits of the id, mixed, pick the higher bits.
std::uint64_t spread(std::uint64_t id) {
    const std::uint64_t rest = ((id & 0xffffu) ^ (id >> 48)) * mixFactor;
    return (id >> slotBits) + ((rest >> 32) << slotBits);
}

}  // namespace

TrackNodeIndex::TrackNodeIndex(
    std::initializer_list<std::pair<std::uint64_t, std::size_t>> entries) {
    reserve(entries.size());
    for (const auto& [id, position] : entries) try_emplace(id, position);
}

void TrackNodeIndex::clear() {
    table.assign(table.size(), Slot{});
    count = 0;
}

void TrackNodeIndex::reserve(std::size_t wanted) {
    std::size_t size = smallestTable;
    while (size < 2 * wanted) size *= 2;
    if (size <= table.size()) return;
    std::vector<Slot> old = std::move(table);
    table.assign(size, Slot{});
    count = 0;
    for (const Slot& slot : old) {
        if (slot.position != vacant) try_emplace(slot.id, slot.position);
    }
}

std::size_t TrackNodeIndex::slotOf(std::uint64_t id) const {
    const std::size_t mask = table.size() - 1;
    std::size_t slot = static_cast<std::size_t>(spread(id)) & mask;
    while (table[slot].position != vacant && table[slot].id != id) slot = (slot + 1) & mask;
    return slot;
}

bool TrackNodeIndex::try_emplace(std::uint64_t id, std::size_t position) {
    if (2 * (count + 1) > table.size()) reserve(count + 1);
    Slot& slot = table[slotOf(id)];
    if (slot.position != vacant) return false;
    slot = {id, position};
    ++count;
    return true;
}

const std::size_t* TrackNodeIndex::find(std::uint64_t id) const {
    if (count == 0) return nullptr;
    const Slot& slot = table[slotOf(id)];
    return slot.position == vacant ? nullptr : &slot.position;
}

std::size_t TrackNodeIndex::at(std::uint64_t id) const {
    const std::size_t* position = find(id);
    if (position == nullptr) throw std::out_of_range("track id not indexed");
    return *position;
}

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
