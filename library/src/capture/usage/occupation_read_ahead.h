#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "reading/game_array.h"
#include "reading/read_callback.h"

namespace halvorne {

// How the occupation container's chain nodes hold their entries.
struct OccupationChainRule {
    std::uint64_t nodeSize = 0;
    std::size_t entriesOffset = 0;  // the node's entry array: begin, end, capacity end
    std::size_t nextOffset = 0;
    GameArrayRule entryRule;
    std::uint64_t maxNodes = 0;
};

// Handed each node's track id and entries, in bucket, chain and entry order; false fails the walk.
using OccupationNodeHandler =
    std::function<bool(std::uint64_t track, std::span<const std::uint8_t> entries)>;

// Walks the chains that start at the bucket array's node pointers (`buckets`, as read: one
// uint64 per bucket, 0 for none) all at once: each round
// reads the next node of every chain still going in one batch read, then in a second one each
// node's entries, its entries again and the node again, in that order, as a walk of one node at
// a time would. So each re-read is a later read of the game than the read it checks, and a
// container of many short chains costs a few system calls per round instead of four per node.
// Nodes must be valid pointers, new to the walk and at most maxNodes; their entries may hold at
// most `entryRoom` entries in all. The handler is called once every chain was read whole.
bool readOccupationChainsAhead(const GameReader& reader, const OccupationChainRule& rule,
                               std::span<const std::uint8_t> buckets, std::uint64_t entryRoom,
                               const OccupationNodeHandler& handler);

}  // namespace halvorne
