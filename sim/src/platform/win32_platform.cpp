#include <windows.h>

#include <atomic>
#include <vector>

#include "platform/sim_platform.h"

namespace brannock {

namespace {

std::atomic<bool> stopFlag{false};

BOOL WINAPI onConsoleControl(DWORD) {
    stopFlag.store(true);
    return TRUE;
}

}  // namespace

std::uint64_t imageBase() { return reinterpret_cast<std::uint64_t>(GetModuleHandleW(nullptr)); }

std::uint64_t currentProcessId() { return GetCurrentProcessId(); }

std::filesystem::path executablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length < buffer.size())
            return std::filesystem::path(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

void installStopHandlers() { SetConsoleCtrlHandler(onConsoleControl, TRUE); }

bool stopRequested() { return stopFlag.load(); }

void endCurrentThread() { ExitThread(0); }

}  // namespace brannock
