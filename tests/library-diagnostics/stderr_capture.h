#pragma once

#include <string>
#include <vector>

namespace halvorne::test {

// Sends standard error into a temporary file from construction until lines() is called.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores standard error and answers what was written, split at line feeds.
    std::vector<std::string> lines();

private:
    void restore();
    int saved_ = -1;
    int file_ = -1;
};

}  // namespace halvorne::test
