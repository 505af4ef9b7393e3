#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "capture/trains/train_work.h"
#include "reading/read_ahead.h"

namespace halvorne {

// The number of ids of a runtime object's path array, or nothing when the array cannot be
// taken: bounds out of order, not whole ids, longer than a path may be, or beyond `budget`.
std::optional<std::uint64_t> trainPathLength(std::span<const std::uint8_t> object,
                                             std::uint64_t budget);

// Plans, for ReadAhead, the reads readTrainPath makes when the path's checks hold.
void planTrainPathReads(std::span<const std::uint8_t> object, std::uint64_t objectAddress,
                        ReadAhead& ahead, std::uint64_t& pathBudget);

// Takes the calculated path of a live train when its array is plausible, fits the remaining
// path budget, reads the same twice, and the object's path block has not moved meanwhile.
// Anything else leaves the train without a path; it never fails the capture.
void readTrainPath(TrainCaptureWork& work, RawTrain& train, std::span<const std::uint8_t> firstCopy,
                   std::uint64_t objectAddress);

}  // namespace halvorne
