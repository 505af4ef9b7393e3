#pragma once
// Reads the block dump written by the game-memory writer's fake address space back into one:
// "GMEMDUMP", a 64-bit block count, then per block its 64-bit address and size and its bytes.

#include <cstddef>
#include <cstdint>

#include "gamemem/fake_address_space.h"

namespace halvorne::fuzzing {

// Maps every well-formed block of the dump; a truncated block ends the dump, and a block that
// overlaps an earlier one is skipped. Answers false when the dump has no valid header.
bool loadMemoryDump(const std::uint8_t* data, std::size_t size, gamemem::FakeAddressSpace& space);

}  // namespace halvorne::fuzzing
