/*
 * Redirects the process's standard error into an unlinked temporary file while a
 * DiagnosticsCapture is active, and hands back what was written to it. The constructor saves the
 * old descriptor and swaps the file in. stop restores the old descriptor only once and reads the
 * whole file from its start. The destructor calls stop, then closes the file.
 */
#include "diagnostics_capture.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace halvorne::test {

// Standard error sent into an unlinked temporary file.
struct DiagnosticsCapture::Channel {
    int saved = -1;
    int file = -1;
};

DiagnosticsCapture::DiagnosticsCapture() : channel_(std::make_unique<Channel>()) {
    char name[] = "/tmp/halvorne-stderr-XXXXXX";
    channel_->file = mkstemp(name);
    if (channel_->file < 0) {
        throw std::runtime_error("cannot create a capture file");
    }
    // Once the name is removed, the file lives on only through its descriptor.
    unlink(name);
    // Flushing first sends any text buffered before the capture to the old target.
    std::fflush(stderr);
    channel_->saved = dup(STDERR_FILENO);
    dup2(channel_->file, STDERR_FILENO);
}

DiagnosticsCapture::~DiagnosticsCapture() {
    stop();
    close(channel_->file);
}

std::string DiagnosticsCapture::stop() {
    // saved is -1 after the first restore, so later calls only reread the file.
    if (channel_->saved >= 0) {
        std::fflush(stderr);
        dup2(channel_->saved, STDERR_FILENO);
        close(channel_->saved);
        channel_->saved = -1;
    }
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    lseek(channel_->file, 0, SEEK_SET);
    while ((got = read(channel_->file, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

}  // namespace halvorne::test
