#include "selftest/verdict.h"

#include <cstdio>

namespace quarro {

namespace {

// Fewer than two frames cannot show movement or a steady feed.
constexpr qint32 minimumFrames = 2;
constexpr qsizetype blinkPhaseCount = 2;

void printVerdictLines(const SelfTestState& state) {
    std::printf(
        "VERIFY frames=%d usage_frames=%d distinct_positions=%lld texture_frames=%d "
        "decoded_textures=%lld\n",
        state.frames, state.usageFrames, static_cast<long long>(state.positions.size()),
        state.textureFrames, static_cast<long long>(state.decodedTextures.size()));
    std::fflush(stdout);
    std::printf("BLINK phases=%lld\n", static_cast<long long>(state.phases.size()));
    std::fflush(stdout);
}

bool passes(const SelfTestState& state, bool screenshotSaved) {
    if (state.frames < minimumFrames || state.usageFrames < minimumFrames || !screenshotSaved)
        return false;
    if (state.verifyBlink && state.phases.size() != blinkPhaseCount) return false;
    if (state.verifyTextures && (state.textureFrames < minimumFrames || state.decodeFailed ||
                                 state.decodedTextures.isEmpty()))
        return false;
    return true;
}

}  // namespace

bool finishVerification(const SelfTestState& state, bool screenshotSaved) {
    printVerdictLines(state);
    return passes(state, screenshotSaved);
}

int verdictExitCode(bool passed) { return passed ? 0 : 2; }

}  // namespace quarro
