#pragma once

#include <memory>
#include <string>
#include <vector>

namespace halvorne::test {

// Collects what the library writes on its diagnostics channel (standard error here, the
// debugger output on Windows) from construction until lines() is called.
class DiagnosticsCapture {
public:
    DiagnosticsCapture();
    ~DiagnosticsCapture();
    DiagnosticsCapture(const DiagnosticsCapture&) = delete;
    DiagnosticsCapture& operator=(const DiagnosticsCapture&) = delete;

    // Stops collecting and answers what was written, split at line feeds.
    std::vector<std::string> lines();

private:
    struct Channel;
    // Stops collecting (once) and answers the whole text.
    std::string stop();
    std::unique_ptr<Channel> channel_;
};

// Text split at line feeds; a last piece without one is marked as such.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace halvorne::test
