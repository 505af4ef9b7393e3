#include "game.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gamemem/game_folder.h"
#include "gamemem/world_description.h"
#include "image_window.h"
#include "platform/sim_platform.h"

namespace brannock {

namespace {

constexpr auto kLongestSleep = std::chrono::milliseconds(50);
constexpr double kSpansRebuiltPerSecond = 40'000;

// The store client's tree: the executable's folder lies three levels below it.
std::filesystem::path gameRoot() {
    return executablePath().parent_path().parent_path().parent_path();
}

gamemem::PlacedWorld placeInImage(gamemem::ProcessAddressSpace& space,
                                  const gamemem::World& world) {
    const std::uint64_t base = imageBase();
    if (const std::string error = checkImageWindow(base); !error.empty()) {
        throw std::runtime_error(error);
    }
    const ImageWindow window = imageWindow();
    space.adopt(window.data, window.size);
    const std::filesystem::path catalogueFolder =
        (gameRoot() / gamemem::kCatalogueFolderUnderRoot).make_preferred();
    return gamemem::placeWorld(space, base, world, catalogueFolder.u16string());
}

AnimationSettings animationSettings(const SimOptions& options) {
    // Rebuilding every reservation and occupation costs time in proportion to their number.
    const double usageRefreshSeconds =
        std::max(0.5, (options.world.reservationSpans + options.world.occupationSpans) /
                          kSpansRebuiltPerSecond);
    return {.usageRefreshSeconds = usageRefreshSeconds,
            .signalPeriodSeconds = options.swapSeconds,
            .rebuildSeconds = options.rebuildSeconds};
}

void writeDescription(const std::string& path, const gamemem::World& world,
                      const gamemem::ProcessAddressSpace& space) {
    std::vector<gamemem::MemoryRegion> regions;
    for (const auto& region : space.regions()) regions.push_back({region.address, region.size});
    const gamemem::DescriptionContext context{.processId = currentProcessId(),
                                              .moduleBase = imageBase(),
                                              .root = gameRoot().generic_string(),
                                              .workshopAppId = BRANNOCK_WORKSHOP_APP_ID,
                                              .memory = std::move(regions)};
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    gamemem::describeWorld(world, context, out);
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

Game::Game(const SimOptions& options)
    : options_(options),
      world_(gamemem::generateWorld(options.world)),
      placed_(placeInImage(space_, world_)),
      animation_(space_, world_, placed_, animationSettings(options)) {
    if (options_.describePath) writeDescription(*options_.describePath, world_, space_);
    std::cout << "READY " << currentProcessId() << std::endl;
    start_ = lastTick_ = Clock::now();
}

std::optional<Game::Clock::duration> Game::turn() {
    const auto now = Clock::now();
    if (stopRequested() ||
        (options_.runSeconds > 0 &&
         std::chrono::duration<double>(now - start_).count() >= options_.runSeconds)) {
        return std::nullopt;
    }
    const auto tick = std::chrono::milliseconds(options_.tickMs);
    if (options_.tickMs > 0 && now - lastTick_ >= tick) {
        animation_.advance(std::chrono::duration<double>(now - lastTick_).count());
        lastTick_ = now;
    }
    return options_.tickMs > 0 ? std::min<Clock::duration>(tick, kLongestSleep) : kLongestSleep;
}

bool playTurn(Game& game, Game::Clock::time_point latest, int& exitCode) {
    try {
        const auto pause = game.turn();
        if (!pause) {
            exitCode = 0;
            return false;
        }
        std::this_thread::sleep_until(std::min(Game::Clock::now() + *pause, latest));
        return true;
    } catch (const std::exception& failure) {
        std::cerr << "Brannock.exe: " << failure.what() << "\n";
        exitCode = 1;
        return false;
    }
}

}  // namespace brannock
