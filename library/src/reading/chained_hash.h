#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "reading/read_callback.h"

namespace halvorne {

// Where one chained hash table of the game lies and how far it is trusted. The header holds
// the bucket-array pointer and the bucket count among other words; the bucket array holds
// bucketCount + 1 node pointers, the last being the end marker.
struct ChainedHashLayout {
    std::uint64_t headerAddress = 0;
    std::uint64_t headerSize = 16;
    std::size_t bucketArrayOffset = 0;
    std::size_t bucketCountOffset = 8;
    std::uint64_t maxBuckets = 1;
    std::uint64_t nodeSize = 16;
    std::size_t nextOffset = 8;
    // Nodes visited across the whole table, never more.
    std::uint64_t maxNodes = 0;
    // Some tables end a chain at the end marker, others treat reaching it as corruption.
    bool endMarkerEndsChain = false;
};

// What one read of a table saw; the header copy is filled before any node is visited so that
// a node handler can consult the other header words, and visitedNodes already counts the node
// being handled.
struct ChainedHashCopy {
    std::vector<std::uint8_t> header;
    std::vector<std::uint64_t> buckets;
    std::uint64_t visitedNodes = 0;
};

// Called for every node (its bytes, its game address) after the node was found in the right
// bucket. Returning false fails the table.
using ChainedNodeHandler =
    std::function<bool(std::span<const std::uint8_t> node, std::uint64_t nodeAddress)>;

// Reads the header and the bucket array, walks every chain in bucket order with cycle
// detection, and finally re-reads the bucket array and the header.
bool readChainedHash(ReadCallback read, void* context, const ChainedHashLayout& layout,
                     const ChainedNodeHandler& handler, ChainedHashCopy& copy);

// The parts every walk of a table shares: the header and bucket array read into a fresh `copy`
// and checked before any chain is walked, and their re-reads once every chain was walked.
bool readChainedHashBuckets(ReadCallback read, void* context, const ChainedHashLayout& layout,
                            ChainedHashCopy& copy);
bool rereadChainedHashBuckets(ReadCallback read, void* context, const ChainedHashLayout& layout,
                              const ChainedHashCopy& copy);

}  // namespace halvorne
