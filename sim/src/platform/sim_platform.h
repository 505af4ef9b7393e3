#pragma once
// The few things the simulator needs from the operating system, one backend per platform.

#include <cstdint>
#include <filesystem>

namespace brannock {

// Load address of the running executable's image (ELF header or module handle).
std::uint64_t imageBase();

std::uint64_t currentProcessId();

// The running executable's file.
std::filesystem::path executablePath();

// After this, a termination request (SIGTERM/SIGINT, or a console close or Ctrl+C on Windows)
// only sets the flag that stopRequested answers.
void installStopHandlers();
bool stopRequested();

// Ends the calling thread only: the process runs on as long as another of its threads does.
[[noreturn]] void endCurrentThread();

}  // namespace brannock
