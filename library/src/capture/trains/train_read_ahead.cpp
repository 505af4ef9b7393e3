#include "capture/trains/train_read_ahead.h"

#include <cstring>

#include "capture/trains/train_path.h"
#include "capture/trains/train_runtime.h"
#include "reading/game_bytes.h"

namespace halvorne {

namespace runtime = train_layout::runtime;

bool TrainReadAhead::add(std::span<const std::uint8_t> object, std::uint64_t objectAddress) {
    if (object.size() < runtime::kObjectSize) {
        return false;
    }
    objects_.insert(objects_.end(), object.begin(), object.begin() + runtime::kObjectSize);
    addresses_.push_back(objectAddress);
    return addresses_.size() < kObjectsPerBatch || handleBatch();
}

bool TrainReadAhead::finish() {
    return addresses_.empty() || handleBatch();
}

void TrainReadAhead::expect(std::uint64_t address, std::uint64_t size) {
    const std::uint64_t offset = expected_.empty() ? 0 : expected_.back().offset + expected_.back().size;
    expected_.push_back(Expected{address, size, offset});
}

// The reads of readTrainDetails for an object whose checks all pass, in its order; the path
// budget is spent as the handling would spend it, so that nothing beyond it is read ahead.
void TrainReadAhead::planObject(std::span<const std::uint8_t> object, std::uint64_t objectAddress,
                                std::uint64_t& pathBudget) {
    const std::uint64_t runtimeState = work_.root.runtimeState;
    expect(runtimeState + train_layout::kGameClock, sizeof(std::uint64_t));
    const auto catalogue = work_.catalogueAddresses.find(loadField<std::uint64_t>(object, runtime::kId));
    if (catalogue != work_.catalogueAddresses.end()) {
        expect(catalogue->second, train_layout::catalogue::kRecheckSize);
    }
    expect(objectAddress, runtime::kObjectSize);
    expect(runtimeState + train_layout::kWallClock, sizeof(std::uint64_t));
    if (object[runtime::kLiveFlag] != 1) {
        expect(objectAddress, runtime::kLiveConfirmSize);
        return;
    }
    if (object[runtime::kPathPresent] != 1) {
        return;
    }
    const auto length = trainPathLength(object, pathBudget);
    if (!length) {
        return;
    }
    if (*length > 0) {
        const auto begin = loadField<std::uint64_t>(object, runtime::kPathBegin);
        expect(begin, *length * sizeof(std::uint64_t));
        expect(begin, *length * sizeof(std::uint64_t));
        pathBudget -= *length;
    }
    expect(objectAddress, runtime::kObjectSize);
}

bool TrainReadAhead::handleBatch() {
    const std::size_t count = addresses_.size();
    const std::span<const std::uint8_t> objects(objects_);
    expected_.clear();
    firstExpected_.clear();
    std::uint64_t pathBudget = work_.pathBudget;
    for (std::size_t i = 0; i < count; ++i) {
        firstExpected_.push_back(expected_.size());
        planObject(objects.subspan(i * runtime::kObjectSize, runtime::kObjectSize), addresses_[i],
                   pathBudget);
    }
    firstExpected_.push_back(expected_.size());
    data_.assign(expected_.empty() ? 0 : expected_.back().offset + expected_.back().size, 0);
    blocks_.clear();
    for (const Expected& e : expected_) {
        blocks_.push_back(ReadBlock{e.address, data_.data() + e.offset, e.size});
    }
    // A block that could not be read is read again, for real, when its turn comes.
    reader_.readBlocks(blocks_);

    const ReadCallback ownRead = work_.read;
    void* const ownContext = work_.context;
    work_.read = &TrainReadAhead::read;
    work_.context = this;
    bool handled = true;
    for (std::size_t i = 0; i < count && handled; ++i) {
        next_ = firstExpected_[i];
        end_ = firstExpected_[i + 1];
        handled = readTrainDetails(work_, objects.subspan(i * runtime::kObjectSize, runtime::kObjectSize),
                                   addresses_[i]);
    }
    work_.read = ownRead;
    work_.context = ownContext;
    objects_.clear();
    addresses_.clear();
    return handled;
}

bool TrainReadAhead::read(void* self, std::uint64_t address, void* destination, std::uint64_t size) {
    auto& ahead = *static_cast<TrainReadAhead*>(self);
    if (ahead.next_ < ahead.end_) {
        const Expected& expected = ahead.expected_[ahead.next_];
        if (expected.address == address && expected.size == size && ahead.blocks_[ahead.next_].done) {
            std::memcpy(destination, ahead.data_.data() + expected.offset, size);
            ++ahead.next_;
            return true;
        }
        // Off the expected course: from here on this object reads the game itself, so that
        // nothing read ahead is handed over after a read made later.
        ahead.end_ = ahead.next_;
    }
    return ahead.reader_.read(ahead.reader_.context, address, destination, size);
}

}  // namespace halvorne
