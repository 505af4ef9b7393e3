#pragma once

#include <cstddef>
#include <cstdint>

#include "HalvorneSDK.h"

namespace halvorne::platform {

// An existing regular file opened for reading only, closed by the destructor. Other readers
// may share it; writers may not. No operation throws. The operations are virtual so that a test
// can make any one of them fail.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    virtual ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // path is a NUL-terminated UTF-16 path.
    virtual bool open(const SdkPathChar* path) noexcept;
    virtual bool size(std::uint64_t& bytes) const noexcept;
    virtual bool seek(std::uint64_t offset) noexcept;
    // Reads up to capacity bytes at the current position; bytesRead 0 means the end.
    virtual bool read(void* buffer, std::size_t capacity, std::size_t& bytesRead) noexcept;

private:
    std::intptr_t native_ = -1;
};

}  // namespace halvorne::platform
