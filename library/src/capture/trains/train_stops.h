#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "capture/trains/train_work.h"
#include "reading/read_ahead.h"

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

// The train's current stop as an array of its one entry, when the line's stops hold it.
std::optional<StopArray> currentStopEntry(const StopArray& stops, std::int32_t stopIndex);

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

// Plans, for ReadAhead, the reads of readStopEntriesTwice, of lineUnchanged, and of
// readTrainStopList when its checks hold (`stopBudget` spent as it would spend it).
void planStopEntriesTwice(const StopArray& stops, ReadAhead& ahead);
void planLineUnchanged(std::uint64_t lineAddress, ReadAhead& ahead);
void planTrainStopListReads(std::uint64_t lineAddress, const StopArray& stops,
                            std::uint64_t& stopBudget, ReadAhead& ahead);

}  // namespace halvorne
