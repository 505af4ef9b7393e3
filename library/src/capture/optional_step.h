#pragma once
// The shared frame of the capture steps whose data a snapshot may go without (reservations,
// occupations, signal states, texture catalogue): a few attempts, each bracketed by checks
// that the game root is still the capture's, and no failure or exception leaving the step.

#include <utility>

#include "reading/game_root.h"
#include "reading/read_callback.h"

namespace halvorne {

inline constexpr int kOptionalStepAttempts = 3;

// Runs `attempt(work)` on fresh work storage up to three times and moves the first
// successful result into `output`. A root that is not the capture's at the start of an attempt
// ends the step at once (the game has moved on; retrying cannot help), one that changed by the
// end of an attempt only fails that attempt. On false `output` is empty.
template <typename Output, typename Attempt>
bool runOptionalStep(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                     Output& output, Attempt&& attempt) {
    output = Output{};
    if (read == nullptr || !enabled) {
        return false;
    }
    try {
        for (int i = 0; i < kOptionalStepAttempts; ++i) {
            if (!gameRootUnchanged(read, context, root)) {
                return false;
            }
            Output work{};
            if (attempt(work) && gameRootUnchanged(read, context, root)) {
                output = std::move(work);
                return true;
            }
        }
    } catch (...) {
        // Whatever went wrong, the kind is left out of the snapshot rather than failing it.
        output = Output{};
    }
    return false;
}

}  // namespace halvorne
