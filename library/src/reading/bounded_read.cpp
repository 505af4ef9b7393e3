#include "reading/bounded_read.h"

namespace halvorne {
namespace {

bool readRun(ReadBatchCallback rawBatch, void* rawContext, ReadBlock* blocks, std::size_t count) {
    if (rawBatch != nullptr) {
        return rawBatch(rawContext, blocks, count);
    }
    for (std::size_t i = 0; i < count; ++i) blocks[i].done = false;
    return false;
}

}  // namespace

bool isReadableGameRange(std::uint64_t address, std::uint64_t size) {
    if (size > kHighestReadableAddress || address <= 0xFFFF) {
        return false;
    }
    return address <= kHighestReadableAddress - size;
}

bool boundedRemoteRead(ReadCallback rawRead, void* rawContext, std::uint64_t address,
                       void* destination, std::uint64_t size) {
    if (rawRead == nullptr || !isReadableGameRange(address, size)) {
        return false;
    }
    return rawRead(rawContext, address, destination, size);
}

bool boundedRemoteReadBatch(ReadBatchCallback rawBatch, void* rawContext, ReadBlock* blocks,
                            std::size_t count) {
    bool all = true;
    // Runs of acceptable blocks go to the raw read together; a refused block ends a run.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i <= count; ++i) {
        if (i < count && isReadableGameRange(blocks[i].address, blocks[i].size)) {
            continue;
        }
        if (i > runStart) {
            all = readRun(rawBatch, rawContext, blocks + runStart, i - runStart) && all;
        }
        if (i < count) {
            blocks[i].done = false;
            all = false;
        }
        runStart = i + 1;
    }
    return all;
}

}  // namespace halvorne
