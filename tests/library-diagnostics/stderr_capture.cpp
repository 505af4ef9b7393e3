/*
 * Redirects the process's standard error into an unlinked temporary file from construction, then
 * restores it and reads the file back as lines. restore() acts at most once because it resets
 * saved_ to -1, so lines() and the destructor can both call it. A last line without a line feed is
 * still returned, marked with " <no line feed>".
 */
#include "stderr_capture.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace halvorne::test {

StderrCapture::StderrCapture() {
    char name[] = "/tmp/halvorne-stderr-XXXXXX";
    file_ = mkstemp(name);
    if (file_ < 0) {
        throw std::runtime_error("cannot create a capture file");
    }
    unlink(name);
    // Flushing first sends output buffered before construction to the real standard error instead
    // of into the capture.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    dup2(file_, STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
    restore();
    if (file_ >= 0) {
        close(file_);
    }
}

void StderrCapture::restore() {
    if (saved_ >= 0) {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
}

std::vector<std::string> StderrCapture::lines() {
    restore();
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    lseek(file_, 0, SEEK_SET);
    while ((got = read(file_, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        result.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) {
        result.push_back(text.substr(start) + " <no line feed>");
    }
    return result;
}

}  // namespace halvorne::test
