#pragma once
// The simulator started as the game for a test or a benchmark: its description loaded, the
// library told that its executable is the supported build, and sessions opened on it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "HalvorneSDK.h"
#include "sim_process.h"
#include "world_description.h"

namespace brannock::testing {

struct GameOptions {
    std::string world = "small";
    int tickMs = 0;              // 0 freezes the world
    double rebuildSeconds = 10;  // how often a table or the root moves elsewhere; 0 never
    bool endMainThread = false;  // the game's first thread has ended once it is started
    int threadChurn = 0;         // threads that come and go beside the game's own
};

class SimulatedGame {
public:
    // Throws when the simulator cannot be started or gives no description.
    explicit SimulatedGame(const GameOptions& options);
    ~SimulatedGame();
    SimulatedGame(const SimulatedGame&) = delete;
    SimulatedGame& operator=(const SimulatedGame&) = delete;

    std::uint32_t processId() const;
    const nlohmann::json& description() const { return description_; }
    // Ends the game as a crash would and waits for it.
    void kill();

private:
    std::filesystem::path describeFile_;
    std::unique_ptr<SimProcess> process_;
    nlohmann::json description_;
};

// Makes the simulator's executable the supported build for the whole program.
void supportSimulatorBuild();

// A library session that is closed when it goes out of scope.
class GameSession {
public:
    explicit GameSession(std::uint32_t processId);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    SdkStatus openStatus() const { return openStatus_; }
    SessionHandle handle() const { return handle_; }

private:
    SdkStatus openStatus_ = SdkStatus_InvalidArgument;
    SessionHandle handle_ = 0;
};

}  // namespace brannock::testing
