#include "platform/host.h"

#include <windows.h>

namespace halvorne::platform {

namespace {

constexpr DWORD pathCapacity = 32768;

}  // namespace

bool hostExecutablePath(PathText& path) {
    PathText buffer(pathCapacity, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), pathCapacity);
    // 0 is a failure; a full buffer means the path was cut short.
    if (length == 0 || length >= pathCapacity) {
        return false;
    }
    buffer.resize(length);
    path = std::move(buffer);
    return true;
}

}  // namespace halvorne::platform
