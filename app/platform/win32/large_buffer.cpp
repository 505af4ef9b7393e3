#include "platform/large_buffer.h"

namespace quarro {

// Large pages need a privilege that a desktop user does not hold.
void adviseLargeBuffer(void*, std::size_t) {}

}  // namespace quarro
