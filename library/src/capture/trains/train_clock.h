#pragma once

#include <cstdint>
#include <optional>

#include "capture/trains/train_work.h"
#include "reading/read_ahead.h"

namespace halvorne {

// Sets the game clock, the wall clock and the deltas of the service's own times, starting
// from the raw game clock read for this train (nullopt when that read failed). Without a
// plausible game clock the service gets no clock, no wall clock and no deltas.
void applyServiceClocks(const TrainCaptureWork& work, std::optional<std::uint64_t> rawGameClock,
                        SdkTrainService& service);

// Plans, for ReadAhead, the read applyServiceClocks makes when the game clock is plausible.
void planServiceClockReads(const TrainCaptureWork& work, ReadAhead& ahead);

}  // namespace halvorne
