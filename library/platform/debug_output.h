#pragma once

namespace halvorne::platform {

// Writes a text, as it is, to the channel a developer watches: the debugger output on
// Windows, standard error elsewhere.
void writeDebugOutput(const char* text) noexcept;

}  // namespace halvorne::platform
