#include "platform/file.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/wide_text.h"

namespace halvorne::platform {

namespace {

int fd(std::intptr_t native) { return static_cast<int>(native); }

bool isRegularFile(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

ReadOnlyFile::~ReadOnlyFile() {
    if (native_ >= 0) {
        close(fd(native_));
    }
}

bool ReadOnlyFile::open(const SdkPathChar* path) noexcept {
    std::string utf8;
    try {
        if (!wideToUtf8(path, utf8)) {
            return false;
        }
    } catch (...) {
        return false;
    }
    // Non-blocking so that a FIFO or device path cannot stall the open; only regular files
    // are kept, as an executable is one.
    const int descriptor = ::open(utf8.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return false;
    }
    if (!isRegularFile(descriptor) || fcntl(descriptor, F_SETFL, 0) != 0) {
        close(descriptor);
        return false;
    }
    native_ = descriptor;
    return true;
}

bool ReadOnlyFile::size(std::uint64_t& bytes) const noexcept {
    struct stat status {};
    if (native_ < 0 || fstat(fd(native_), &status) != 0) {
        return false;
    }
    bytes = static_cast<std::uint64_t>(status.st_size);
    return true;
}

bool ReadOnlyFile::seek(std::uint64_t offset) noexcept {
    return native_ >= 0 && lseek(fd(native_), static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool ReadOnlyFile::read(void* buffer, std::size_t capacity, std::size_t& bytesRead) noexcept {
    bytesRead = 0;
    if (native_ < 0) {
        return false;
    }
    ssize_t got = 0;
    do {
        got = ::read(fd(native_), buffer, capacity);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return false;
    }
    bytesRead = static_cast<std::size_t>(got);
    return true;
}

}  // namespace halvorne::platform
