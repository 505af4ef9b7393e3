#pragma once

#include <cstdint>

#include "reading/read_callback.h"

namespace halvorne {

// True when the game still holds, at `address`, the `size` bytes found earlier at `expected`.
// Nothing is read for size 0.
bool rereadEquals(ReadCallback read, void* context, std::uint64_t address, const void* expected,
                  std::uint64_t size);

}  // namespace halvorne
