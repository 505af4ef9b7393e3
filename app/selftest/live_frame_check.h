#pragma once

#include "selftest/self_test_state.h"

#include <QVariantMap>

namespace quarro {

// Samples one change of the data map: counts live frames, the first train's positions, frames
// with usage and, under the texture test, frames with every texture and the decodable files.
// Prints the LIVE line for a live map; a map without game data is only logged.
void verifyLiveFrame(SelfTestState& state, const QVariantMap& data);

}  // namespace quarro
