#include "pipeline/game_detection.h"

#include <stdexcept>

namespace quarro {

std::uint32_t chooseGameProcess(const std::optional<std::vector<RunningProcess>>& processes) {
    int matches = 0;
    std::uint32_t found = 0;
    if (processes) {
        for (const RunningProcess& process : *processes) {
            if (process.executableName.compare(QLatin1String("Brannock.exe"),
                                               Qt::CaseInsensitive) == 0) {
                ++matches;
                found = process.id;
            }
        }
    }
    if (matches != 1 || found == 0)
        throw std::runtime_error("Aucun jeu unique détecté · démarrer le jeu ou saisir son PID");
    return found;
}

std::uint32_t findGameProcess() { return chooseGameProcess(runningProcesses()); }

}  // namespace quarro
