#include "platform/process_list.h"

#include <windows.h>
#include <tlhelp32.h>

namespace quarro {

// Toolhelp lists only processes that can still run code: one that has ended but is still held
// open by a handle somewhere is left out, as detection wants.
std::optional<std::vector<RunningProcess>> runningProcesses() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    if (!Process32FirstW(snapshot, &entry)) {
        CloseHandle(snapshot);
        return std::nullopt;
    }
    std::vector<RunningProcess> processes;
    do {
        processes.push_back(
            RunningProcess{entry.th32ProcessID, QString::fromWCharArray(entry.szExeFile)});
    } while (Process32NextW(snapshot, &entry));
    CloseHandle(snapshot);
    return processes;
}

}  // namespace quarro
