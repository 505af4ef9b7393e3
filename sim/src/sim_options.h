#pragma once
// The simulator's command line.

#include <optional>
#include <string>
#include <vector>

#include "gamemem/world.h"

namespace brannock {

struct SimOptions {
    gamemem::WorldSize world = gamemem::smallWorldSize();
    int tickMs = 100;  // 0 freezes the world
    std::optional<std::string> describePath;
    double runSeconds = 0;       // 0 runs until told to stop
    double rebuildSeconds = 10;  // 0 never rebuilds tables elsewhere
    double swapSeconds = 3;      // the two alternating signals swap states this often
    bool endMainThread = false;  // the world runs on in a second thread once the first has ended
    int threadChurn = 0;         // threads that come and go beside the game's own; 0 none
    bool help = false;
};

// The most threads --thread-churn may keep coming and going.
constexpr int kMostChurningThreads = 1000;

extern const char* const kUsage;

// Answers nothing and sets error for a command line it cannot use.
std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& arguments,
                                          std::string& error);

}  // namespace brannock
