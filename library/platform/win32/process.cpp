#include "platform/process.h"

#include <windows.h>
#include <tlhelp32.h>

#include "native_handle.h"

namespace halvorne::platform {

namespace {

constexpr DWORD imagePathCapacity = 32768;

}  // namespace

Process::~Process() {
    if (native_ != -1) {
        CloseHandle(handle(native_));
    }
}

bool Process::open(std::uint32_t processId) noexcept {
    const HANDLE process =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (process == nullptr) {
        return false;
    }
    native_ = reinterpret_cast<std::intptr_t>(process);
    id_ = processId;
    return true;
}

bool Process::imagePath(PathText& path) const {
    PathText buffer(imagePathCapacity, L'\0');
    DWORD length = imagePathCapacity;
    if (!QueryFullProcessImageNameW(handle(native_), 0, buffer.data(), &length)) {
        return false;
    }
    buffer.resize(length);
    path = std::move(buffer);
    return true;
}

bool Process::moduleBase(std::uint64_t& base) const noexcept {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id_);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return false;
    }
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    const bool found = Module32FirstW(snapshot, &entry) != FALSE;
    CloseHandle(snapshot);
    if (found) {
        base = reinterpret_cast<std::uintptr_t>(entry.modBaseAddr);
    }
    return found;
}

bool Process::hasEnded() const noexcept {
    return native_ == -1 || WaitForSingleObject(handle(native_), 0) != WAIT_TIMEOUT;
}

bool Process::read(std::uint64_t address, void* destination, std::uint64_t size) const noexcept {
    SIZE_T got = 0;
    return ReadProcessMemory(handle(native_),
                             reinterpret_cast<LPCVOID>(static_cast<std::uintptr_t>(address)),
                             destination, static_cast<SIZE_T>(size), &got) &&
           got == size;
}

bool Process::read(ReadBlock* blocks, std::size_t count) const noexcept {
    // ReadProcessMemory takes one block a call.
    bool all = true;
    for (std::size_t i = 0; i < count; ++i) {
        blocks[i].done = read(blocks[i].address, blocks[i].destination, blocks[i].size);
        all = all && blocks[i].done;
    }
    return all;
}

std::uint32_t currentProcessId() noexcept { return GetCurrentProcessId(); }

}  // namespace halvorne::platform
