#include "platform/debug_output.h"

#include <cstdio>

namespace halvorne::platform {

void writeDebugOutput(const char* text) noexcept {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

}  // namespace halvorne::platform
