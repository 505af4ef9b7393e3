#pragma once

namespace halvorne {

// One diagnostic line on the debugger output: the library's prefix, the text and a line
// feed, as three separate writes.
void writeDiagnosticLine(const char* text) noexcept;

}  // namespace halvorne
