#pragma once

#include <cstdint>

#include "reading/read_callback.h"

namespace halvorne {

// The highest address a read may touch: the top of a 64-bit Windows process's user space.
inline constexpr std::uint64_t kHighestReadableAddress = 0x7FFFFFFFFFFF;

// True when [address, address + size) lies inside the readable part of the game's space.
bool isReadableGameRange(std::uint64_t address, std::uint64_t size);

// The capture's read routine on top of a raw all-or-nothing process read: ranges outside the
// game's user space are refused before the raw read is ever asked.
bool boundedRemoteRead(ReadCallback rawRead, void* rawContext, std::uint64_t address,
                       void* destination, std::uint64_t size);

// The batch form of boundedRemoteRead: blocks outside the game's user space are refused (left
// not done) without reaching the raw batch read, which reads the others.
bool boundedRemoteReadBatch(ReadBatchCallback rawBatch, void* rawContext, ReadBlock* blocks,
                            std::size_t count);

}  // namespace halvorne
