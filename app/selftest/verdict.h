#pragma once

#include "selftest/self_test_state.h"

namespace quarro {

// Prints the VERIFY and BLINK lines and answers whether the run passed: at least two live
// frames, two of them with usage, the final screenshot saved, both blink phases photographed
// under the blink test, and under the texture test two frames with every texture, at least one
// decoded file and no file that failed.
bool finishVerification(const SelfTestState& state, bool screenshotSaved);

// The process exit code for a verdict.
int verdictExitCode(bool passed);

}  // namespace quarro
