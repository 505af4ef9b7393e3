#pragma once
// The capture fuzzer's input: the blocks of a game's memory, each written as one fill byte and
// the pieces that differ from it, so that a world whose tables are mostly spare capacity or
// filler still makes a small input that the fuzzer can mutate where it matters.
//
// "GMEMPACK", a 64-bit block count, then per block its 64-bit address and size, its fill byte
// and a 64-bit piece count, then per piece its 64-bit offset in the block, its 64-bit length
// and its bytes. All numbers are little-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gamemem/fake_address_space.h"

namespace halvorne::fuzzing {

// Maps every well-formed block; a truncated block or piece ends the input there, a piece that
// does not fit its block is skipped, and a block that overlaps an earlier one, or that would
// take the mapped total above a few tens of MiB, is left out. Answers false when the input has
// no valid header.
bool loadMemoryDump(const std::uint8_t* data, std::size_t size, gamemem::FakeAddressSpace& space);

// The packed form of a dump written by FakeAddressSpace::dump ("GMEMDUMP", a 64-bit block
// count, then per block its address, size and bytes); nothing when that dump is malformed.
std::optional<std::vector<std::uint8_t>> packMemoryDump(std::span<const std::uint8_t> dump);

}  // namespace halvorne::fuzzing
