#pragma once

#include "reading/chained_hash.h"
#include "reading/read_callback.h"

namespace halvorne {

// Reads a chained hash table whose nodes must read the same twice, with the checks of
// readChainedHash, but walks every chain at once: each round reads the next node of every chain
// still going in one batch read, each node twice in a row, so a table of many short chains
// costs a few system calls per round instead of two per node. The second copy of a node is a
// later read of the game than the first, as a re-read made on its own would be. `handler` gets
// each node whose two copies are equal and whose key belongs to its bucket, the first nodes of
// all chains first, then the second ones, and so on.
bool readChainedHashAhead(const GameReader& reader, const ChainedHashLayout& layout,
                          const ChainedNodeHandler& handler, ChainedHashCopy& copy);

}  // namespace halvorne
