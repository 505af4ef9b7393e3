#pragma once
// The world placed in this process's memory and moved on turn by turn. It lives off every
// thread's stack, so that the threads that move it may come and go.

#include <chrono>
#include <optional>

#include "gamemem/process_address_space.h"
#include "gamemem/world.h"
#include "gamemem/world_writer.h"
#include "sim_options.h"
#include "world_animation.h"

namespace brannock {

class Game {
public:
    using Clock = std::chrono::steady_clock;

    // Places the world, writes its description when asked and says READY; throws with the
    // reason when it cannot.
    explicit Game(const SimOptions& options);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Moves the world on when a tick is due and answers how long to wait before the next turn,
    // or nothing once the game is to end (told to stop, or its run time is over).
    std::optional<Clock::duration> turn();

private:
    SimOptions options_;
    gamemem::ProcessAddressSpace space_;
    gamemem::World world_;
    gamemem::PlacedWorld placed_;
    WorldAnimation animation_;
    Clock::time_point start_;
    Clock::time_point lastTick_;
};

// One turn and the wait after it, cut short at latest; false once the game has ended, with its
// exit code: 0, or 1 after a failure, which it reports on standard error.
bool playTurn(Game& game, Game::Clock::time_point latest, int& exitCode);

}  // namespace brannock
