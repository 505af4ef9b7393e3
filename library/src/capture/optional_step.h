#pragma once
// The shared frame of the capture steps whose data a snapshot may go without (reservations,
// occupations, signal states, texture catalogue): a few attempts, each bracketed by checks
// that the game root is still the capture's, and no failure or exception leaving the step.

#include <vector>

#include "reading/game_root.h"
#include "reading/read_callback.h"

namespace halvorne {

inline constexpr int kOptionalStepAttempts = 3;

// Empties the output between attempts. A list keeps its storage, so that a capture filling the
// storage of an earlier snapshot's list does not fault it in afresh at each attempt.
template <typename Record>
void emptyStepOutput(std::vector<Record>& output) {
    output.clear();
}
template <typename Output>
void emptyStepOutput(Output& output) {
    output = Output{};
}

// Runs `attempt(output)` on emptied output up to three times and keeps the first successful
// result. A root that is not the capture's at the start of an attempt ends the step at once
// (the game has moved on; retrying cannot help), one that changed by the end of an attempt only
// fails that attempt. On false `output` is empty.
template <typename Output, typename Attempt>
bool runOptionalStep(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                     Output& output, Attempt&& attempt) {
    emptyStepOutput(output);
    if (read == nullptr || !enabled) {
        return false;
    }
    try {
        for (int i = 0; i < kOptionalStepAttempts; ++i) {
            if (!gameRootUnchanged(read, context, root)) {
                return false;
            }
            if (attempt(output) && gameRootUnchanged(read, context, root)) {
                return true;
            }
            emptyStepOutput(output);
        }
    } catch (...) {
        // Whatever went wrong, the kind is left out of the snapshot rather than failing it.
        output = Output{};
    }
    return false;
}

}  // namespace halvorne
