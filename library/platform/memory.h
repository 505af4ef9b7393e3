#pragma once

#include <cstddef>

namespace halvorne::platform {

// Tells the system that a freshly reserved block is about to be filled whole, so that it may
// back it with large pages: a snapshot's records run to a hundred megabytes, and faulting them
// in page by page costs more than building them. Only advice; nothing is done where the system
// offers no such thing.
void adviseFilledWhole(void* block, std::size_t bytes) noexcept;

}  // namespace halvorne::platform
