#pragma once

#include <vector>

#include "capture/trains/train_raw.h"
#include "reading/game_root.h"
#include "reading/read_callback.h"

namespace halvorne {

// The train step of a capture: one RawTrain per catalogue train, in ascending id. Answers
// false with `trains` empty when the trains cannot be read consistently (the root moved, a
// train table or a catalogue name is unreadable, a runtime object is implausible), or on any
// exception; data that is only additional is left out instead.
bool captureTrainsWith(const GameReader& reader, const GameRoot& root, bool enabled,
                       std::vector<RawTrain>& trains);
// The same through a reader without a batch form.
bool captureTrains(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                   std::vector<RawTrain>& trains);

}  // namespace halvorne
