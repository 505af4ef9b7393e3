/*
 * Splits collected text into lines, shared by every platform's DiagnosticsCapture: lines stops the
 * capture and splits what it collected.
 */
#include "diagnostics_capture.h"

namespace halvorne::test {

std::vector<std::string> DiagnosticsCapture::lines() { return splitLines(stop()); }

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    // Each line feed ends one piece. For example, "a\nb" gives "a" and "b <no line feed>", "a\n\n"
    // gives "a" and "", and empty text gives no lines.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        result.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) {
        result.push_back(text.substr(start) + " <no line feed>");
    }
    return result;
}

}  // namespace halvorne::test
