#include "platform/file.h"

#include <windows.h>

#include "native_handle.h"

namespace halvorne::platform {

ReadOnlyFile::~ReadOnlyFile() {
    if (handle(native_) != INVALID_HANDLE_VALUE) {
        CloseHandle(handle(native_));
    }
}

bool ReadOnlyFile::open(const SdkPathChar* path) noexcept {
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    native_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool ReadOnlyFile::size(std::uint64_t& bytes) const noexcept {
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handle(native_), &length)) {
        return false;
    }
    bytes = static_cast<std::uint64_t>(length.QuadPart);
    return true;
}

bool ReadOnlyFile::seek(std::uint64_t offset) noexcept {
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(handle(native_), position, nullptr, FILE_BEGIN) != 0;
}

bool ReadOnlyFile::read(void* buffer, std::size_t capacity, std::size_t& bytesRead) noexcept {
    bytesRead = 0;
    const DWORD request = capacity > MAXDWORD ? MAXDWORD : static_cast<DWORD>(capacity);
    DWORD got = 0;
    if (!ReadFile(handle(native_), buffer, request, &got, nullptr)) {
        return false;
    }
    bytesRead = got;
    return true;
}

}  // namespace halvorne::platform
