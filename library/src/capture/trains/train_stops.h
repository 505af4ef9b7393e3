#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "capture/trains/train_work.h"

namespace halvorne {

// A line's array of stop entries, as bounded by its slot.
struct StopArray {
    std::uint64_t begin = 0;
    std::uint64_t count = 0;
};

// The stop array a line copy describes, or nullopt when its bounds are not plausible.
std::optional<StopArray> lineStopArray(std::span<const std::uint8_t> lineCopy);

// The track and place of a stop entry, or nullopt unless the track is a track and the place is
// none or a station.
std::optional<SdkLineStop> stopEntryPlace(std::span<const std::uint8_t> entry);

// Reads the entries of `stops` twice into `entries` and answers whether both reads agree.
bool readStopEntriesTwice(const TrainCaptureWork& work, const StopArray& stops,
                          std::vector<std::uint8_t>& entries);

// True when the line's slot still holds the bytes of its copy.
bool lineUnchanged(const TrainCaptureWork& work, std::uint64_t lineAddress,
                   std::span<const std::uint8_t> lineCopy);

// Takes the line's whole stop list for the train when it fits the stop budget, reads the same
// twice, the line did not change meanwhile and every entry names a track and a valid place.
void readTrainStopList(TrainCaptureWork& work, RawTrain& train, std::uint64_t lineAddress,
                       std::span<const std::uint8_t> lineCopy, const StopArray& stops);

}  // namespace halvorne
