#pragma once

#include "platform/process.h"

namespace halvorne::platform {

// The full path of the executable of the process that loaded the library. False when it
// cannot be had or would not fit 32767 UTF-16 units. May throw std::bad_alloc.
bool hostExecutablePath(PathText& path);

}  // namespace halvorne::platform
