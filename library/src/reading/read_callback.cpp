/*
 * Makes batch reads through the batch callback when one is given, otherwise block by block through
 * the single read.
 */
#include "reading/read_callback.h"

namespace halvorne {

bool GameReader::readBlocks(std::span<ReadBlock> blocks) const {
    if (readBatch != nullptr) {
        return readBatch(context, blocks.data(), blocks.size());
    }
    return readEachBlock(read, context, blocks);
}

bool readEachBlock(ReadCallback read, void* context, std::span<ReadBlock> blocks) {
    bool all = true;
    for (ReadBlock& block : blocks) {
        // Every block is tried even after a failure, so each gets its own done flag.
        block.done = read != nullptr && read(context, block.address, block.destination, block.size);
        all = all && block.done;
    }
    return all;
}

}  // namespace halvorne
