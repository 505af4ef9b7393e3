#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace quarro {

struct RunningProcess {
    std::uint32_t id = 0;
    QString executableName;  // the bare file name, e.g. "Brannock.exe"
};

// Every process running now with its executable's file name; absent when the process list
// cannot be read at all.
std::optional<std::vector<RunningProcess>> runningProcesses();

}  // namespace quarro
