/*
 * Plans the reads of a run of items, makes them in one batch, then serves each item its reads from
 * the batch while they match the plan. expect appends to the plan and endItem closes an item.
 * readPlanned builds one block per planned read, so blocks_ and expected_ share indices; serve
 * opens an item's window and read walks through it.
 */
#include "reading/read_ahead.h"

#include <cstring>

namespace halvorne {

void ReadAhead::clear() {
    expected_.clear();
    itemStarts_.clear();
    planStart_ = 0;
    bytes_ = 0;
}

void ReadAhead::expect(std::uint64_t address, std::uint64_t size) {
    expected_.push_back(Expected{address, size, bytes_});
    bytes_ += size;
}

void ReadAhead::endItem() {
    itemStarts_.push_back(planStart_);
    planStart_ = expected_.size();
}

void ReadAhead::readPlanned() {
    data_.resize(bytes_);
    blocks_.clear();
    for (const Expected& e : expected_) {
        blocks_.push_back(ReadBlock{e.address, data_.data() + e.offset, e.size});
    }
    reader_.readBlocks(blocks_);
}

void* ReadAhead::serve(std::size_t item) {
    next_ = itemStarts_[item];
    // The last item's window ends at planStart_, which endItem set to the plan's end.
    end_ = item + 1 < itemStarts_.size() ? itemStarts_[item + 1] : planStart_;
    return this;
}

bool ReadAhead::read(void* self, std::uint64_t address, void* destination, std::uint64_t size) {
    auto& ahead = *static_cast<ReadAhead*>(self);
    if (ahead.next_ < ahead.end_) {
        const Expected& expected = ahead.expected_[ahead.next_];
        if (expected.address == address && expected.size == size &&
            ahead.blocks_[ahead.next_].done) {
            std::memcpy(destination, ahead.data_.data() + expected.offset, size);
            ++ahead.next_;
            return true;
        }
        // Off the expected course: from here on the item reads the game itself.
        ahead.end_ = ahead.next_;
    }
    if (ahead.reader_.offPlanReads != nullptr) ++*ahead.reader_.offPlanReads;
    return ahead.reader_.read(ahead.reader_.context, address, destination, size);
}

}  // namespace halvorne
