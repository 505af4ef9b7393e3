/*
 * Reads a live train's path, the array of track ids that its runtime object points at, into
 * RawTrain. The bounds come from the object's first copy and are checked for order, alignment and
 * size before anything is read. The ids are read twice and must match; then the whole object is
 * read again to confirm its id, its motion part and the block holding the bounds. A per-capture
 * pathBudget caps the total ids read, and planTrainPathReads lists the same reads for a batched
 * capture.
 */
#include "capture/trains/train_path.h"

#include <algorithm>
#include <optional>
#include <cstring>
#include <vector>

#include "capture/trains/train_state.h"
#include "reading/game_bytes.h"
#include "reading/game_id.h"
#include "reading/game_pointer.h"

namespace halvorne {

namespace train_object = train_layout::train_object;

namespace {

constexpr std::uint64_t kIdSize = sizeof(std::uint64_t);
// At most 16,384 ids, which is 131,072 bytes, while the allocation may reach 0x80000 bytes.
constexpr std::uint64_t kLongestPathBytes = 16'384 * kIdSize;
constexpr std::uint64_t kLargestPathCapacityBytes = 0x80000;
constexpr std::size_t kMotionPart = 2;

}  // namespace

std::optional<std::uint64_t> trainPathLength(std::span<const std::uint8_t> object,
                                             std::uint64_t budget) {
    auto begin = loadField<std::uint64_t>(object, train_object::kPathBegin);
    auto end = loadField<std::uint64_t>(object, train_object::kPathEnd);
    auto capacityEnd = loadField<std::uint64_t>(object, train_object::kPathCapacityEnd);
    // For example, begin 0x1000, end 0x1018 and capacityEnd 0x1040 pass every check and give
    // (0x18) / 8 = 3 ids.
    if (begin > end || end > capacityEnd || (end - begin) % kIdSize != 0 ||
        end - begin > kLongestPathBytes || capacityEnd - begin > kLargestPathCapacityBytes ||
        (begin != end && !isValidGamePointer(begin))) {
        return std::nullopt;
    }
    std::uint64_t length = (end - begin) / kIdSize;
    // A path longer than the remaining budget is skipped whole, not truncated.
    if (length > budget) {
        return std::nullopt;
    }
    return length;
}

namespace {

bool readIdsTwice(const TrainCaptureWork& work, std::uint64_t address,
                  std::vector<std::uint64_t>& ids) {
    if (ids.empty()) {
        return true;
    }
    std::vector<std::uint64_t> again(ids.size(), 0);
    std::uint64_t bytes = ids.size() * kIdSize;
    // Two equal reads guard against the array being rewritten while it was copied.
    return work.read(work.context, address, ids.data(), bytes) &&
           work.read(work.context, address, again.data(), bytes) && ids == again;
}

// The path is only trusted while the object still belongs to this live train and its path
// block (which holds the array's bounds) is what the first copy showed.
bool pathBlockUnchanged(const TrainCaptureWork& work, const RawTrain& train,
                        std::span<const std::uint8_t> firstCopy, std::uint64_t objectAddress) {
    std::vector<std::uint8_t> again(train_object::kObjectSize, 0);
    if (!work.read(work.context, objectAddress, again.data(), again.size())) {
        return false;
    }
    // Only the path block is compared, so changes elsewhere in the object do not reject the path.
    return loadField<std::uint64_t>(again, train_object::kId) == train.id &&
           hasTrainPart(again, kMotionPart) &&
           std::memcmp(again.data() + train_object::kPathCheckedBlock,
                       firstCopy.data() + train_object::kPathCheckedBlock,
                       train_object::kPathCheckedBlockSize) == 0;
}

}  // namespace

void readTrainPath(TrainCaptureWork& work, RawTrain& train, std::span<const std::uint8_t> firstCopy,
                   std::uint64_t objectAddress) {
    auto length = trainPathLength(firstCopy, work.pathBudget);
    if (!length) {
        return;
    }
    std::vector<std::uint64_t> ids(*length, 0);
    if (!readIdsTwice(work, loadField<std::uint64_t>(firstCopy, train_object::kPathBegin), ids) ||
        !pathBlockUnchanged(work, train, firstCopy, objectAddress) ||
        !std::all_of(ids.begin(), ids.end(),
                     [](std::uint64_t id) { return hasTag(id, IdTag::Track); })) {
        return;
    }
    train.path = std::move(ids);
    train.pathValid = true;
    // The budget is spent only when the path was accepted.
    work.pathBudget -= *length;
}

void planTrainPathReads(std::span<const std::uint8_t> object, std::uint64_t objectAddress,
                        ReadAhead& ahead, std::uint64_t& pathBudget) {
    const auto length = trainPathLength(object, pathBudget);
    if (!length) {
        return;
    }
    // An empty path adds no array read, but the object re-read is still planned, as readTrainPath
    // also makes it.
    if (*length > 0) {
        const auto begin = loadField<std::uint64_t>(object, train_object::kPathBegin);
        ahead.expect(begin, *length * kIdSize);
        ahead.expect(begin, *length * kIdSize);
        pathBudget -= *length;
    }
    ahead.expect(objectAddress, train_object::kObjectSize);
}

}  // namespace halvorne
