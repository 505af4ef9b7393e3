#pragma once

#include <cstdint>
#include <vector>

#include "reading/game_root.h"
#include "reading/read_callback.h"

namespace halvorne {

// A signal's current native state as the game holds it; the value's meaning is the game's.
struct SignalState {
    std::uint64_t signal = 0;
    std::int32_t state = 0;

    friend bool operator==(const SignalState&, const SignalState&) = default;
};

// The game's table of current signal states, in the order of its slots, every signal at most
// once. False, with states empty, when no consistent reading came out of three attempts or the
// game root is no longer the capture's.
bool captureSignalStates(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                         std::vector<SignalState>& states);

}  // namespace halvorne
