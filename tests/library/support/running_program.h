#pragma once

#include <filesystem>

namespace halvorne::test {

// The executable file of the running test program.
std::filesystem::path runningProgramPath();

}  // namespace halvorne::test
