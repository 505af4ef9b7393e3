#include "diagnostics/diagnostic_line.h"

#include "platform/debug_output.h"

namespace halvorne {

void writeDiagnosticLine(const char* text) noexcept {
    platform::writeDebugOutput("[HalvorneSDK] ");
    platform::writeDebugOutput(text);
    platform::writeDebugOutput("\n");
}

}  // namespace halvorne
