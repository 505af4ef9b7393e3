/*
 * Runs the simulator executable as a child process whose standard output goes to a pipe, so a test
 * can read its first line, read its memory by address, and stop it. The constructor leaves the
 * object holding the pipe's read end and the process handle, and the destructor closes both.
 * ended_ records that wait() has seen the process exit, so the destructor terminates the child
 * only when no kill() or wait() came first.
 */
#include "sim_process.h"

#include <windows.h>

#include <stdexcept>

#include "running_program.h"

namespace brannock::testing {
namespace {

// Converts in two calls: the first, with no buffer, returns the length in UTF-16 units, and the
// second fills a string of exactly that length.
std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        units);
    return result;
}

// Quoted as the C runtime splits a command line; our arguments hold no quotes.
std::wstring commandLine(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments) {
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const std::string& argument : arguments) {
        line += L" \"" + wide(argument) + L"\"";
    }
    return line;
}

}  // namespace

std::filesystem::path SimProcess::executable() {
    return halvorne::test::runningProgramPath().parent_path() / "BrannockGame" / "common" /
           "Brannock" / "Brannock.exe";
}

SimProcess::SimProcess(const std::vector<std::string>& arguments) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        throw std::runtime_error("cannot create a pipe for the simulator");
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION started{};
    std::wstring line = commandLine(executable(), arguments);
    const BOOL created = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &started);
    // Closing the parent's copy of the write end leaves the child as the pipe's only writer, so
    // once the child exits ReadFile fails and firstLine returns instead of blocking.
    CloseHandle(writeEnd);
    if (!created) {
        CloseHandle(readEnd);
        throw std::runtime_error("cannot start " + executable().string());
    }
    CloseHandle(started.hThread);
    output_ = readEnd;
    process_ = started.hProcess;
    id_ = started.dwProcessId;
}

SimProcess::~SimProcess() {
    if (!ended_) kill();
    CloseHandle(process_);
    CloseHandle(output_);
}

std::optional<std::string> SimProcess::firstLine() {
    std::string line;
    char c = 0;
    DWORD got = 0;
    // Reads one byte at a time so nothing after the newline is taken from the pipe; a carriage
    // return before the newline stays in the line, and the pipe ending before any newline gives
    // nullopt.
    while (ReadFile(output_, &c, 1, &got, nullptr) && got == 1) {
        if (c == '\n') return line;
        line += c;
    }
    return std::nullopt;
}

bool SimProcess::read(std::uint64_t address, void* destination, std::size_t size) const {
    SIZE_T got = 0;
    return ReadProcessMemory(process_, reinterpret_cast<LPCVOID>(address), destination, size,
                             &got) &&
           got == size;
}

void SimProcess::kill() {
    // A zero timeout only polls: WAIT_TIMEOUT means the child still runs, so a process that
    // already exited keeps its own exit code.
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 0);
    }
    wait();
}

std::optional<int> SimProcess::wait() {
    WaitForSingleObject(process_, INFINITE);
    ended_ = true;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_, &code)) return std::nullopt;
    return static_cast<int>(code);
}

}  // namespace brannock::testing
