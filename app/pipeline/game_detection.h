#pragma once

#include "platform/process_list.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quarro {

// The id of the one process in the list that runs the game ("Brannock.exe", in any letter
// case). Throws std::runtime_error with the text shown to the user when the list holds no
// game, several games, or could not be read.
std::uint32_t chooseGameProcess(const std::optional<std::vector<RunningProcess>>& processes);

// chooseGameProcess over the processes running now.
std::uint32_t findGameProcess();

}  // namespace quarro
