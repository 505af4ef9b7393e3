#pragma once
// The simulator of this build as a child process, the same for the POSIX and the Windows test
// programs: started with arguments, its READY line awaited, its memory read, and ended. One
// backend per platform (posix/, win32/), chosen by the build.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brannock::testing {

class SimProcess {
public:
    // Throws when the simulator cannot be started.
    explicit SimProcess(const std::vector<std::string>& arguments);
    // Ends a simulator still running as kill() does.
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The simulator's executable in this build tree.
    static std::filesystem::path executable();

    std::uint32_t id() const { return id_; }

    // The first line on standard output, or nothing when the process ended first (or, on POSIX,
    // gave no line within a generous guard against hangs).
    std::optional<std::string> firstLine();
    // Reads the first line and throws unless it is the simulator's READY line.
    void awaitReady();

    // All or nothing, like the game reader's own read.
    bool read(std::uint64_t address, void* destination, std::size_t size) const;
    template <class T>
    std::optional<T> read(std::uint64_t address) const {
        T value{};
        if (!read(address, &value, sizeof value)) return std::nullopt;
        return value;
    }

    // Ends the process as a crash would and waits until it is gone.
    void kill();
    // Waits for the end without causing it; answers the exit code, or nothing when the process
    // did not exit normally.
    std::optional<int> wait();
#ifndef _WIN32
    // Sends the signal and waits for the end, answering as wait() does.
    std::optional<int> stop(int signal);
#endif

private:
    std::uint32_t id_ = 0;
#ifdef _WIN32
    void* process_ = nullptr;
    void* output_ = nullptr;
#else
    int output_ = -1;
#endif
    bool ended_ = false;
};

}  // namespace brannock::testing
