#pragma once

#include <cstdint>
#include <span>

#include "capture/trains/train_work.h"

namespace halvorne {

// Takes the calculated path of a live train when its array is plausible, fits the remaining
// path budget, reads the same twice, and the object's path block has not moved meanwhile.
// Anything else leaves the train without a path; it never fails the capture.
void readTrainPath(TrainCaptureWork& work, RawTrain& train, std::span<const std::uint8_t> firstCopy,
                   std::uint64_t objectAddress);

}  // namespace halvorne
