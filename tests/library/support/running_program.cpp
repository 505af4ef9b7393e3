/*
 * Names the running test executable: from the module file name on Windows, and from the
 * /proc/self/exe link elsewhere.
 */
#include "running_program.h"

#ifdef _WIN32
#include <windows.h>

#include <stdexcept>
#include <string>
#endif

namespace halvorne::test {

std::filesystem::path runningProgramPath() {
#ifdef _WIN32
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // Zero means failure, and a length that reaches the buffer size means the name was cut short;
    // both cases throw.
    if (length == 0 || length >= buffer.size()) {
        throw std::runtime_error("cannot name the running program");
    }
    buffer.resize(length);
    return buffer;
#else
    return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

}  // namespace halvorne::test
