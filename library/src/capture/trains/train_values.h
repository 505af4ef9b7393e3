#pragma once

#include "capture/trains/train_work.h"

namespace halvorne {

// Reads the game's train value table (up to three attempts, each all or nothing) and gives
// every decoded train with part 0 its value, 0 when the table does not list it. When no
// attempt succeeds no train gets a value; the capture goes on.
void applyTrainValues(TrainCaptureWork& work);

}  // namespace halvorne
