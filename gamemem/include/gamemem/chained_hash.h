#pragma once
// The game's chained hash table: a bucket array of bucketCount + 1 node pointers whose last one
// is the end marker; nodes begin with their 8-byte key and link to the next node of their chain.

#include <cstdint>
#include <span>
#include <vector>

#include "gamemem/address_space.h"

namespace gamemem {

enum class ChainEnd {
    Null,       // the last node of a chain links to 0
    EndMarker,  // the last node of a chain links to the end marker
};

struct ChainedHashShape {
    std::uint64_t nodeSize = 0;
    std::uint64_t nextOffset = 0;  // where a node holds the pointer to the next one
    std::uint64_t bucketCount = 1;
    ChainEnd chainEnd = ChainEnd::Null;
};

struct BuiltChainedHash {
    std::uint64_t buckets = 0;  // address of the bucket array
    std::uint64_t bucketCount = 0;
    std::uint64_t endMarker = 0;  // the bucket array's last entry, a node that holds no key
    std::vector<std::uint64_t> nodeAddresses{};  // in the given order
};

// Each node goes to bucket key % bucketCount, appended to its chain in the given order. The
// caller writes {buckets, bucketCount} where the use keeps the header.
BuiltChainedHash buildChainedHash(AddressSpace& space, const ChainedHashShape& shape,
                                  std::span<const Bytes> nodes);

}  // namespace gamemem
