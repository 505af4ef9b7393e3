// Brannock.exe: a stand-in for the host game. It holds a generated world in its own memory, laid
// out as the game keeps it, and animates it until it is told to stop.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "gamemem/game_folder.h"
#include "gamemem/process_address_space.h"
#include "gamemem/world_description.h"
#include "gamemem/world_writer.h"
#include "image_window.h"
#include "platform/sim_platform.h"
#include "sim_options.h"
#include "world_animation.h"

namespace {

constexpr auto kLongestSleep = std::chrono::milliseconds(50);
constexpr double kSpansRebuiltPerSecond = 40'000;

bool writeDescription(const std::string& path, const gamemem::World& world,
                      const gamemem::DescriptionContext& context) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    gamemem::describeWorld(world, context, out);
    out.flush();
    return static_cast<bool>(out);
}

std::vector<gamemem::MemoryRegion> memoryRegions(const gamemem::ProcessAddressSpace& space) {
    std::vector<gamemem::MemoryRegion> regions;
    for (const auto& region : space.regions()) regions.push_back({region.address, region.size});
    return regions;
}

void runUntilStopped(const brannock::SimOptions& options, brannock::WorldAnimation& animation) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto lastTick = start;
    const auto tick = std::chrono::milliseconds(options.tickMs);
    while (!brannock::stopRequested()) {
        const auto now = Clock::now();
        if (options.runSeconds > 0 &&
            std::chrono::duration<double>(now - start).count() >= options.runSeconds)
            return;
        if (options.tickMs > 0 && now - lastTick >= tick) {
            animation.advance(std::chrono::duration<double>(now - lastTick).count());
            lastTick = now;
        }
        std::this_thread::sleep_for(
            options.tickMs > 0 ? std::min<Clock::duration>(tick, kLongestSleep) : kLongestSleep);
    }
}

// Places the world, describes it, says READY and animates it until told to stop; answers the
// process's exit code.
int runGame(const brannock::SimOptions& options) {
    const std::uint64_t base = brannock::imageBase();
    std::string error = brannock::checkImageWindow(base);
    if (!error.empty()) {
        std::cerr << "Brannock.exe: " << error << "\n";
        return 1;
    }

    try {
        gamemem::ProcessAddressSpace space;
        const brannock::ImageWindow window = brannock::imageWindow();
        space.adopt(window.data, window.size);

        gamemem::World world = gamemem::generateWorld(options.world);
        const std::filesystem::path root =
            brannock::executablePath().parent_path().parent_path().parent_path();
        const std::filesystem::path catalogueFolder =
            (root / gamemem::kCatalogueFolderUnderRoot).make_preferred();
        gamemem::PlacedWorld placed =
            gamemem::placeWorld(space, base, world, catalogueFolder.u16string());

        if (options.describePath) {
            const gamemem::DescriptionContext context{.processId = brannock::currentProcessId(),
                                                      .moduleBase = base,
                                                      .root = root.generic_string(),
                                                      .workshopAppId = BRANNOCK_WORKSHOP_APP_ID,
                                                      .memory = memoryRegions(space)};
            if (!writeDescription(*options.describePath, world, context)) {
                std::cerr << "Brannock.exe: cannot write " << *options.describePath << "\n";
                return 1;
            }
        }

        std::cout << "READY " << brannock::currentProcessId() << std::endl;

        // Rebuilding every reservation and occupation costs time in proportion to their number.
        const double usageRefreshSeconds =
            std::max(0.5, (options.world.reservationSpans + options.world.occupationSpans) /
                              kSpansRebuiltPerSecond);
        brannock::WorldAnimation animation(space, world, placed,
                                           {.usageRefreshSeconds = usageRefreshSeconds,
                                            .signalPeriodSeconds = options.swapSeconds,
                                            .rebuildSeconds = options.rebuildSeconds});
        runUntilStopped(options, animation);
    } catch (const std::exception& failure) {
        std::cerr << "Brannock.exe: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    brannock::installStopHandlers();
    std::string error;
    const auto options =
        brannock::parseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "Brannock.exe: " << error << "\n" << brannock::kUsage;
        return 2;
    }
    if (options->help) {
        std::cout << brannock::kUsage;
        return 0;
    }
    if (options->endMainThread) {
        // The game's thread owns everything it places: nothing of it lives on this thread's
        // stack, which ending the thread may unwind.
        std::thread([game = *options] { std::exit(runGame(game)); }).detach();
        brannock::endCurrentThread();
    }
    return runGame(*options);
}
