#pragma once

#include <cstddef>

namespace quarro {

// Asks the system to back a large buffer that is about to be filled for the first time with
// large pages: a session's first captures copy out over 100 MB of records into fresh memory,
// and a fault for every small page costs more than the copy. A hint only; nothing changes in
// what the buffer holds.
void adviseLargeBuffer(void* start, std::size_t size);

}  // namespace quarro
