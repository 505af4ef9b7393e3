/*
 * Batches train runtime objects. add copies each object and its address and plans that object's
 * detail reads into one shared ReadAhead. When the plan reports full, or at finish, handleBatch
 * performs every planned read at once. It then replays each object through readTrainDetails, with
 * reads served from those results.
 */
#include "capture/trains/train_read_ahead.h"

#include "capture/trains/train_runtime.h"

namespace halvorne {

namespace train_object = train_layout::train_object;

bool TrainObjectsAhead::add(std::span<const std::uint8_t> object, std::uint64_t objectAddress) {
    if (object.size() < train_object::kObjectSize) {
        return false;
    }
    if (addresses_.empty()) {
        ahead_.clear();
        // A fresh batch starts a fresh plan, and planning spends its own copy of the path budget,
        // leaving the work's budget to the handling.
        plannedPathBudget_ = work_.pathBudget;
    }
    objects_.insert(objects_.end(), object.begin(), object.begin() + train_object::kObjectSize);
    addresses_.push_back(objectAddress);
    planTrainDetailReads(work_, object, objectAddress, ahead_, plannedPathBudget_);
    return !ahead_.full() || handleBatch();
}

bool TrainObjectsAhead::finish() { return addresses_.empty() || handleBatch(); }

bool TrainObjectsAhead::handleBatch() {
    ahead_.readPlanned();
    const std::span<const std::uint8_t> objects(objects_);
    bool handled = true;
    // Stops at the first object whose handling fails, dropping the rest of the batch, though both
    // buffers are still cleared.
    for (std::size_t i = 0; i < addresses_.size() && handled; ++i) {
        handled = withReadsAhead(work_, ahead_, i, [&] {
            return readTrainDetails(
                work_, objects.subspan(i * train_object::kObjectSize, train_object::kObjectSize),
                addresses_[i]);
        });
    }
    objects_.clear();
    addresses_.clear();
    return handled;
}

}  // namespace halvorne
