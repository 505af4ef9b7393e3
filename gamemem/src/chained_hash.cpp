/*
 * Builds a bucketed hash of singly linked nodes in the space. Each node is padded to the node size
 * and placed, then appended to the chain of bucket (first 8 bytes as key) modulo bucketCount. The
 * bucket-head array is written only after all nodes are placed.
 */
#include "gamemem/chained_hash.h"

#include <stdexcept>

namespace gamemem {

BuiltChainedHash buildChainedHash(AddressSpace& space, const ChainedHashShape& shape,
                                  std::span<const Bytes> nodes) {
    if (shape.bucketCount == 0 || shape.nodeSize < 8 || shape.nextOffset + 8 > shape.nodeSize) {
        throw std::invalid_argument("gamemem: unusable chained hash shape");
    }
    BuiltChainedHash table;
    table.bucketCount = shape.bucketCount;
    // The end marker is an allocated, zeroed node. Depending on shape.chainEnd, chains end either
    // at its address or at 0.
    table.endMarker = space.allocate(shape.nodeSize);
    const std::uint64_t chainEnd = shape.chainEnd == ChainEnd::EndMarker ? table.endMarker : 0;

    // An empty bucket's head is where a chain ends.
    std::vector<std::uint64_t> heads(shape.bucketCount + 1, chainEnd);
    // The extra head after the last bucket always points at the end marker, whatever chainEnd is.
    heads[shape.bucketCount] = table.endMarker;
    std::vector<std::uint64_t> tails(shape.bucketCount, 0);
    for (const Bytes& node : nodes) {
        if (node.size() < 8 || node.size() > shape.nodeSize) {
            throw std::invalid_argument(
                "gamemem: chained hash node must hold its key and fit the node size");
        }
        Bytes bytes(node);
        bytes.resize(shape.nodeSize, 0);
        // Each node is first written as a chain end. When a later node lands in the same bucket,
        // the tail's next field is patched, so each chain keeps input order.
        store(std::span<std::uint8_t>(bytes), shape.nextOffset, chainEnd);
        const std::uint64_t address = space.place(bytes);
        // For example, key 10 with 4 buckets lands in bucket 2.
        const std::uint64_t bucket = load<std::uint64_t>(bytes, 0) % shape.bucketCount;
        if (tails[bucket] == 0) {
            heads[bucket] = address;
        } else {
            space.writeValue(tails[bucket] + shape.nextOffset, address);
        }
        tails[bucket] = address;
        table.nodeAddresses.push_back(address);
    }
    table.buckets = space.allocate(heads.size() * 8);
    space.write(table.buckets, heads.data(), heads.size() * 8);
    return table;
}

}  // namespace gamemem
