#pragma once

#include "selftest/self_test_state.h"

#include <QVariantMap>

#include <functional>

namespace quarro {

// Saves a grab of the window for a blink phase (9 or 10); true only when the file was written.
using PhaseGrab = std::function<bool(qint32 phase)>;

// One look at the signal states: a blink phase that shows on two qualifying signals in a row,
// within one look or across two, is photographed once. Needs live data and a loaded window.
void verifyBlinkTick(SelfTestState& state, const QVariantMap& data, bool windowLoaded,
                     const PhaseGrab& grab);

}  // namespace quarro
