/*
 * Starts the simulator executable as a child whose standard output goes to a pipe, and the
 * constructor returns only once the child's first line begins with "READY ". A failed start, or
 * any other first line, throws after the child is ended and its handles are closed. Otherwise
 * end() and the destructor both stop the child, and end() may run more than once because an exited
 * child is only waited on.
 */
#include "simulator_process.h"

#include <windows.h>

#include <stdexcept>

#include "running_program.h"

namespace halvorne::test {
namespace {

// Quoted as the C runtime splits a command line; our arguments hold no quotes.
std::wstring commandLine(const std::filesystem::path& program, const std::vector<std::wstring>& arguments) {
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const std::wstring& argument : arguments) {
        line += L" \"" + argument + L"\"";
    }
    return line;
}

std::string firstLine(HANDLE output) {
    std::string line;
    char c = 0;
    DWORD got = 0;
    // Stops at the newline, at the end of the pipe, or at a failed read, so a child that exits
    // without writing yields an empty line.
    while (ReadFile(output, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
        line += c;
    }
    return line;
}

}  // namespace

std::filesystem::path SimulatorProcess::executable() {
    return runningProgramPath().parent_path() / "BrannockGame" / "common" / "Brannock" / "Brannock.exe";
}

SimulatorProcess::SimulatorProcess(const std::vector<std::wstring>& arguments) {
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
    const BOOL created =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started);
    // The parent's write end is closed so the pipe ends when the child exits, which keeps
    // firstLine from blocking on a dead child.
    CloseHandle(writeEnd);
    output_ = readEnd;
    if (!created) {
        CloseHandle(readEnd);
        throw std::runtime_error("cannot start " + executable().string());
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    id_ = started.dwProcessId;
    const std::string ready = firstLine(readEnd);
    if (ready.rfind("READY ", 0) != 0) {
        end();
        // A constructor that throws runs no destructor, so both handles are closed here.
        CloseHandle(process_);
        CloseHandle(output_);
        throw std::runtime_error("the simulator gave no READY line but \"" + ready + "\"");
    }
}

SimulatorProcess::~SimulatorProcess() {
    end();
    CloseHandle(process_);
    CloseHandle(output_);
}

void SimulatorProcess::end() {
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_, 0);
    }
    WaitForSingleObject(process_, INFINITE);
}

}  // namespace halvorne::test
