#pragma once
// Brannock.exe as a Windows child process: started beside the test program's build tree, its
// READY line awaited, ended on demand or with the object.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace halvorne::test {

class SimulatorProcess {
public:
    // Throws when the simulator cannot be started or ends before its READY line.
    explicit SimulatorProcess(const std::vector<std::wstring>& arguments);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    std::uint32_t id() const { return id_; }
    // Ends the process and waits until it is gone.
    void end();

    // The simulator of this build tree.
    static std::filesystem::path executable();

private:
    void* process_ = nullptr;
    void* output_ = nullptr;
    std::uint32_t id_ = 0;
};

}  // namespace halvorne::test
