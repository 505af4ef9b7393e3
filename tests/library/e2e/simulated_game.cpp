#include "simulated_game.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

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
    process_ = std::make_unique<SimProcess>(std::vector<std::string>{
        "--world", options.world, "--tick-ms", std::to_string(options.tickMs), "--rebuild-seconds",
        std::to_string(options.rebuildSeconds), "--describe", describeFile_.string()});
    const auto ready = process_->firstLine();
    if (!ready || ready->rfind("READY ", 0) != 0) {
        throw std::runtime_error("the simulator did not start");
    }
    std::ifstream in(describeFile_);
    description_ = nlohmann::json::parse(in);
}

SimulatedGame::~SimulatedGame() {
    process_.reset();
    std::error_code ignored;
    std::filesystem::remove(describeFile_, ignored);
}

std::uint32_t SimulatedGame::processId() const {
    return static_cast<std::uint32_t>(process_->pid());
}

void SimulatedGame::kill() {
    process_->stop(SIGKILL);
}

void supportSimulatorBuild() {
    const std::string build = halvorne::test::supportedBuildOf(BRANNOCK_EXE);
    setenv("HALVORNE_SUPPORTED_BUILD", build.c_str(), 1);
}

std::uint64_t gameId(const nlohmann::json& value) {
    return value.is_null() ? 0 : std::stoull(value.get<std::string>(), nullptr, 16);
}

GameSession::GameSession(std::uint32_t processId) {
    openStatus_ = QuarroInternal_OpenProcess(2, processId, &handle_);
}

GameSession::~GameSession() {
    if (handle_ != 0) QuarroInternal_CloseSession(handle_);
}

}  // namespace brannock::testing
