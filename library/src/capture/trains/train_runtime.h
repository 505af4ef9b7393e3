#pragma once

#include <cstdint>
#include <span>

#include "capture/trains/train_work.h"
#include "reading/read_ahead.h"

namespace halvorne {

// Handler of the train runtime table: fills the catalogue train of this object with its
// service, position, speed and path. Fails the capture for an object without a catalogue
// train, an undecidable live flag, an implausible live speed, or a train that is not live and
// cannot be confirmed as such.
bool readTrainDetails(TrainCaptureWork& work, std::span<const std::uint8_t> object,
                      std::uint64_t objectAddress);

// Plans, for ReadAhead, the reads readTrainDetails makes for this object when its checks hold,
// in its order; `pathBudget` is spent as the handling would spend it, so that no path beyond
// the budget is read ahead.
void planTrainDetailReads(const TrainCaptureWork& work, std::span<const std::uint8_t> object,
                          std::uint64_t objectAddress, ReadAhead& ahead, std::uint64_t& pathBudget);

}  // namespace halvorne
