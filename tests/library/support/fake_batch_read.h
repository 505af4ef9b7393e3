#pragma once
// The batch read of the tests' fake address space, which has only a single read: the blocks
// one by one, enough to take the capture through its batch reads.

#include <cstddef>
#include <span>

#include "gamemem/fake_address_space.h"
#include "reading/read_callback.h"

namespace halvorne::testing {

inline bool readFakeBatch(void* space, ReadBlock* blocks, std::size_t count) {
    return readEachBlock(gamemem::readThroughAddressSpace, space,
                         std::span<ReadBlock>(blocks, count));
}

}  // namespace halvorne::testing
