#include "simulated_game.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "first_thread_end.h"
#include "registry_fixtures.h"

namespace brannock::testing {

namespace {

std::filesystem::path freshDescribeFile() {
    static int counter = 0;
    return std::filesystem::temp_directory_path() /
           ("brannock-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".json");
}

}  // namespace

SimulatedGame::SimulatedGame(const GameOptions& options) : describeFile_(freshDescribeFile()) {
    std::vector<std::string> arguments{"--world",           options.world,
                                       "--tick-ms",         std::to_string(options.tickMs),
                                       "--rebuild-seconds", std::to_string(options.rebuildSeconds),
                                       "--describe",        describeFile_.string()};
    if (options.endMainThread) arguments.push_back("--end-main-thread");
    if (options.threadChurn > 0) {
        arguments.insert(arguments.end(), {"--thread-churn", std::to_string(options.threadChurn)});
    }
    process_ = std::make_unique<SimProcess>(arguments);
    process_->awaitReady();
    description_ = readWorldDescription(describeFile_);
    if (options.endMainThread && !halvorne::test::awaitFirstThreadEnd(process_->id())) {
        throw std::runtime_error("the simulator's main thread did not end");
    }
}

SimulatedGame::~SimulatedGame() {
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove(describeFile_, ignored);
}

std::uint32_t SimulatedGame::processId() const { return process_->id(); }

void SimulatedGame::kill() { process_->kill(); }

void supportSimulatorBuild() {
    const std::string build = halvorne::test::supportedBuildOf(SimProcess::executable().string());
    setenv("HALVORNE_SUPPORTED_BUILD", build.c_str(), 1);
}

GameSession::GameSession(std::uint32_t processId) {
    openStatus_ = QuarroInternal_OpenProcess(2, processId, &handle_);
}

GameSession::~GameSession() {
    if (handle_ != 0) QuarroInternal_CloseSession(handle_);
}

}  // namespace brannock::testing
