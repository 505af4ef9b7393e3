// Brannock.exe: a stand-in for the host game. It holds a generated world in its own memory, laid
// out as the game keeps it, and animates it until it is told to stop.

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "game.h"
#include "platform/sim_platform.h"
#include "sim_options.h"
#include "thread_churn.h"
#include "thread_relay.h"

namespace {

using brannock::Game;

// Plays on the calling thread until the game ends; answers the exit code.
int play(Game& game) {
    int exitCode = 0;
    while (brannock::playTurn(game, Game::Clock::time_point::max(), exitCode)) {
    }
    return exitCode;
}

// Once the main thread has ended and threads come and go, the world passes from thread to thread
// as they do, so that no thread of the game lives long. The game and its threads then live until
// the process ends, which the last of the world's threads brings about when the game ends.
class ChurningGame {
public:
    ChurningGame(std::unique_ptr<Game> game, int churningThreads)
        : game_(std::move(game)),
          others_(std::in_place, churningThreads),
          world_([this](Game::Clock::time_point handOverAt) { return playUntil(handOverAt); }, 0) {}

private:
    bool playUntil(Game::Clock::time_point handOverAt) {
        int exitCode = 0;
        if (brannock::playTurn(*game_, handOverAt, exitCode)) return true;
        others_.reset();
        std::exit(exitCode);
    }

    std::unique_ptr<Game> game_;
    std::optional<brannock::ThreadChurn> others_;
    brannock::ThreadRelay world_;
};

// Kept reachable for as long as the process runs.
ChurningGame* churningGame = nullptr;

// Once the main thread has ended, the world moves on in another thread, which ends the process
// when the game ends.
void playWithoutMainThread(std::unique_ptr<Game> game, int churningThreads) {
    if (churningThreads > 0) {
        churningGame = new ChurningGame(std::move(game), churningThreads);
        return;
    }
    std::thread([game = std::move(game)] { std::exit(play(*game)); }).detach();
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
    std::unique_ptr<Game> game;
    try {
        game = std::make_unique<Game>(*options);
    } catch (const std::exception& failure) {
        std::cerr << "Brannock.exe: " << failure.what() << "\n";
        return 1;
    }
    if (options->endMainThread) {
        // Nothing of the game lives on this thread's stack, which ending the thread unwinds.
        playWithoutMainThread(std::move(game), options->threadChurn);
        brannock::endCurrentThread();
    }
    const brannock::ThreadChurn others(options->threadChurn);
    return play(*game);
}
