#pragma once

#include <cstdint>
#include <span>

#include "capture/trains/train_work.h"

namespace halvorne {

// Handler of the train catalogue table: remembers where the entry lies and creates the train
// with its name and catalogue mode. Fails only on a name that cannot be read.
bool addCatalogueTrain(TrainCaptureWork& work, std::span<const std::uint8_t> slot,
                       std::uint64_t slotAddress);

}  // namespace halvorne
