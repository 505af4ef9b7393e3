#pragma once

#include <cstddef>
#include <cstdint>

#include "HalvorneSDK.h"

namespace halvorne::platform {

// An existing regular file opened for reading only, closed by the destructor. Other readers
// may share it; writers may not. No operation throws.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // path is a NUL-terminated UTF-16 path.
    bool open(const SdkPathChar* path) noexcept;
    bool size(std::uint64_t& bytes) const noexcept;
    bool seek(std::uint64_t offset) noexcept;
    // Reads up to capacity bytes at the current position; bytesRead 0 means the end.
    bool read(void* buffer, std::size_t capacity, std::size_t& bytesRead) noexcept;

private:
    std::intptr_t native_ = -1;
};

}  // namespace halvorne::platform
