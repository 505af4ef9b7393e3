#include "platform/memory.h"

namespace halvorne::platform {

// Large pages on Windows need a privilege the user rarely holds; ordinary pages it is.
void adviseFilledWhole(void*, std::size_t) noexcept {}

}  // namespace halvorne::platform
