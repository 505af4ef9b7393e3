#include "registry/process_session.h"

namespace halvorne {

bool ProcessSession::rawRead(void* context, std::uint64_t address, void* destination,
                             std::uint64_t size) {
    return static_cast<const ProcessSession*>(context)->process.read(address, destination, size);
}

bool ProcessSession::rawReadBatch(void* context, ReadBlock* blocks, std::size_t count) {
    return static_cast<const ProcessSession*>(context)->process.read(blocks, count);
}

}  // namespace halvorne
