#include "platform/debug_output.h"

#include <windows.h>

namespace halvorne::platform {

void writeDebugOutput(const char* text) noexcept { OutputDebugStringA(text); }

}  // namespace halvorne::platform
