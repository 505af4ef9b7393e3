#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "capture/trains/train_work.h"
#include "reading/read_ahead.h"
#include "reading/read_callback.h"

namespace halvorne {

// Runs `handle` with the work's reads taken from what `ahead` read for `item`.
template <typename Handle>
auto withReadsAhead(TrainCaptureWork& work, ReadAhead& ahead, std::size_t item, Handle&& handle) {
    struct Restore {
        TrainCaptureWork& work;
        ReadCallback read;
        void* context;
        ~Restore() {
            work.read = read;
            work.context = context;
        }
    } restore{work, work.read, work.context};
    work.context = ahead.serve(item);
    work.read = &ReadAhead::read;
    return handle();
}

// Hands the train runtime objects to readTrainDetails in batches, each batch's further reads
// made ahead together (ReadAhead).
class TrainObjectsAhead {
public:
    TrainObjectsAhead(TrainCaptureWork& work, const GameReader& reader)
        : work_(work), ahead_(reader) {}

    // Keeps a copy of the object (the slot table's copy lasts only during the call) and
    // handles the batch once it is full. False when an object's handling fails the trains.
    bool add(std::span<const std::uint8_t> object, std::uint64_t objectAddress);
    // Handles the objects still waiting.
    bool finish();

private:
    bool handleBatch();

    TrainCaptureWork& work_;
    ReadAhead ahead_;
    std::vector<std::uint8_t> objects_;
    std::vector<std::uint64_t> addresses_;
    std::uint64_t plannedPathBudget_ = 0;
};

}  // namespace halvorne
