#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "capture/trains/train_work.h"
#include "reading/read_ahead.h"

namespace halvorne {

// Decodes the train's service from the first copy of its runtime object and keeps it only when
// the catalogue entry still matches and a second copy read now decodes to the same record;
// then adds the detail reference and the clocks. Otherwise the train keeps the service and
// detail it was created with.
void confirmTrainService(TrainCaptureWork& work, RawTrain& train,
                         std::span<const std::uint8_t> firstCopy, std::uint64_t objectAddress,
                         std::optional<std::uint64_t> rawGameClock);

// Plans, for ReadAhead, the reads confirmTrainService makes when the checks of what it reads
// hold, in its order.
void planTrainServiceReads(const TrainCaptureWork& work, const RawTrain& train,
                           std::span<const std::uint8_t> firstCopy, std::uint64_t objectAddress,
                           ReadAhead& ahead);

}  // namespace halvorne
