#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace halvorne {

// The one way anything in the library looks at the game: copy `size` bytes at a game address
// into `destination`, all or nothing. The context carries whatever the reader needs (the
// session in a capture, a fake address space in tests).
using ReadCallback = bool (*)(void* context, std::uint64_t address, void* destination,
                              std::uint64_t size);

// One block of a batch read; the read sets `done` true only when every byte of it was copied.
struct ReadBlock {
    std::uint64_t address = 0;
    void* destination = nullptr;
    std::uint64_t size = 0;
    bool done = false;
};

// The batch form of the read callback, for blocks a step already knows it will read: each block
// is read all or nothing exactly as the single read would read it, and one that cannot be read
// leaves the others unaffected. True when every block was read.
using ReadBatchCallback = bool (*)(void* context, ReadBlock* blocks, std::size_t count);

// The game as a capture step reads it. Without a batch form the blocks of a batch are read
// one by one through the single read, as readers like the tests' fake address space do.
struct GameReader {
    ReadCallback read = nullptr;
    ReadBatchCallback readBatch = nullptr;
    void* context = nullptr;
    // Counts, when set, the reads of a read-ahead item that its plan did not foresee (ReadAhead):
    // each costs a read of its own, so a plan that drifts from its reader shows here.
    std::uint64_t* offPlanReads = nullptr;

    bool readBlocks(std::span<ReadBlock> blocks) const;
};

// A batch read through the single read, block by block.
bool readEachBlock(ReadCallback read, void* context, std::span<ReadBlock> blocks);

// Reads one plain value at a game address.
template <typename T>
bool readValue(ReadCallback read, void* context, std::uint64_t address, T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return read(context, address, &value, sizeof(T));
}

}  // namespace halvorne
