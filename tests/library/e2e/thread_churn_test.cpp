// A game whose threads all start and end all the time, its first thread ended: a session opens
// on it every time, also when the thread through which its executable and its mappings are
// looked up ends meanwhile. The number of opens is CHURN_OPENS from the environment, 5000 when
// it is not set.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "simulated_game.h"

namespace brannock::testing {
namespace {

constexpr int kDefaultOpens = 5000;
// As many threads as a busy game keeps coming and going; each lives 10 to 30 ms.
constexpr int kChurningThreads = 200;

int opens() {
    const char* asked = std::getenv("CHURN_OPENS");
    const int count = asked != nullptr ? std::atoi(asked) : 0;
    return count > 0 ? count : kDefaultOpens;
}

std::string describe(const std::map<SdkStatus, int>& answers) {
    std::string text;
    for (const auto& [status, count] : answers) {
        text += std::to_string(count) + " x " + std::to_string(status) + " (" +
                QuarroInternal_StatusString(status) + ") ";
    }
    return text;
}

TEST(ThreadChurn, EveryOpenSucceeds) {
    supportSimulatorBuild();
    SimulatedGame game(GameOptions{
        .world = "small", .tickMs = 10, .endMainThread = true, .threadChurn = kChurningThreads});
    const int asked = opens();
    std::map<SdkStatus, int> answers;
    for (int i = 0; i < asked; ++i) {
        GameSession session(game.processId());
        ++answers[session.openStatus()];
    }
    EXPECT_EQ(answers[SdkStatus_Ok], asked) << describe(answers);
}

}  // namespace
}  // namespace brannock::testing
