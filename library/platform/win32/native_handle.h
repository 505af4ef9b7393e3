#pragma once

#include <windows.h>

#include <cstdint>

namespace halvorne::platform {

// The portable headers keep a Win32 handle as an integer, so that they include no system header.
inline HANDLE handle(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

}  // namespace halvorne::platform
