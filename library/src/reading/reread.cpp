/*
 * Reads a range again into an unzeroed buffer, which the read fills whole or fails, and compares
 * it with the bytes held.
 */
#include "reading/reread.h"

#include <cstring>

#include "reading/read_buffer.h"

namespace halvorne {

bool rereadEquals(ReadCallback read, void* context, std::uint64_t address, const void* expected,
                  std::uint64_t size) {
    if (size == 0) {
        return true;
    }
    ReadBuffer fresh;
    fresh.resize(size);
    if (!read(context, address, fresh.data(), size)) {
        return false;
    }
    return std::memcmp(fresh.data(), expected, size) == 0;
}

}  // namespace halvorne
