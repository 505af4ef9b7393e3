/*
 * Fills one catalogue train from a copy of its runtime object. readTrainDetails finds the train by
 * the object's id, checks the live flag, reads the game clock and confirms the service. It then
 * either takes speed, position and path from the live motion, or re-reads the object to confirm
 * the train is standing. planTrainDetailReads mirrors that sequence for ReadAhead, expecting the
 * clock, the service reads, and then either the standing recheck or the path reads.
 */
#include "capture/trains/train_runtime.h"

#include <cmath>
#include <optional>
#include <vector>

#include "capture/trains/train_path.h"
#include "capture/trains/train_service.h"
#include "capture/trains/train_state.h"
#include "reading/game_bytes.h"

namespace halvorne {

namespace train_object = train_layout::train_object;

namespace {

// A live speed that is not finite or whose magnitude exceeds this bound is taken as a wrong object
// and fails the train.
constexpr double kFastestSpeed = 10000.0;
constexpr std::uint8_t kPathPresent = 1;

std::uint64_t gameClockAddress(const TrainCaptureWork& work) {
    return work.root.runtimeState + train_layout::kGameClock;
}

// The live flag as the first copy shows it: 1 for a live train, 0 for one that stands.
std::uint8_t liveFlagOf(std::span<const std::uint8_t> object) {
    return object[train_object::kLiveFlag];
}

bool hasPathToRead(std::span<const std::uint8_t> object) {
    return object[train_object::kPathPresent] == kPathPresent;
}

std::optional<std::uint64_t> readRawGameClock(const TrainCaptureWork& work) {
    std::uint64_t clock = 0;
    if (!readValue(work.read, work.context, gameClockAddress(work), clock)) {
        return std::nullopt;
    }
    return clock;
}

void placeAt(RawTrain& train, const TrainPosition& position) {
    train.track = position.track;
    train.fraction = position.fraction;
    train.direction = position.direction;
}

// Where a train stands when its live motion gives no valid place: the part 0 position.
void applyFallbackPosition(RawTrain& train, std::span<const std::uint8_t> object) {
    if (!hasTrainPart(object, 0)) {
        return;
    }
    TrainPosition position = loadTrainPosition(object, train_object::kPart0Position);
    placeAt(train, position);
    train.positioned = isValidTrainPosition(position);
}

bool readLiveMotion(TrainCaptureWork& work, RawTrain& train, std::span<const std::uint8_t> object,
                    std::uint64_t objectAddress) {
    double speed = loadField<double>(object, train_object::kSpeed);
    if (!std::isfinite(speed) || std::fabs(speed) > kFastestSpeed) {
        return false;
    }
    train.speed = speed;
    // Resets track, fraction and direction to zero before the part 2 position is tried, so an
    // invalid motion position leaves no earlier values behind.
    placeAt(train, TrainPosition{});
    TrainPosition motion = loadTrainPosition(object, train_object::kPart2Position);
    if (isValidTrainPosition(motion)) {
        placeAt(train, motion);
        train.positioned = true;
    }
    // The path is read only after the position is settled, and a missing path leaves the train
    // live with its speed and position.
    if (hasPathToRead(object)) {
        readTrainPath(work, train, object, objectAddress);
    }
    train.speedKnown = true;
    // When part 2 gave no valid place the part 0 position is tried; without part 0 the train stays
    // unpositioned.
    if (!train.positioned) {
        applyFallbackPosition(train, object);
    }
    return true;
}

// A train without live motion is believed only when a fresh read still shows it without.
bool confirmStandingTrain(const TrainCaptureWork& work, RawTrain& train,
                          std::span<const std::uint8_t> object, std::uint64_t objectAddress) {
    // Re-reads only the first kLiveConfirmSize bytes. The train counts as standing only when the
    // same id is still there and the flag is now exactly 0, so a train that went live or a reused
    // slot fails.
    std::vector<std::uint8_t> again(train_object::kLiveConfirmSize, 0);
    if (!work.read(work.context, objectAddress, again.data(), again.size()) ||
        loadField<std::uint64_t>(again, train_object::kId) != train.id ||
        again[train_object::kLiveFlag] != 0) {
        return false;
    }
    train.speed = 0.0;
    train.speedKnown = true;
    applyFallbackPosition(train, object);
    return true;
}

}  // namespace

bool readTrainDetails(TrainCaptureWork& work, std::span<const std::uint8_t> object,
                      std::uint64_t objectAddress) {
    if (object.size() < train_object::kObjectSize) {
        return false;
    }
    auto found = work.trains.find(loadField<std::uint64_t>(object, train_object::kId));
    if (found == work.trains.end()) {
        return false;
    }
    RawTrain& train = found->second;
    const std::uint8_t liveFlag = liveFlagOf(object);
    if (liveFlag > 1) {
        return false;
    }
    train.live = liveFlag == 1;
    // Read once per object, before service confirmation and in the order planned; a failed read
    // passes nothing instead of failing the train.
    std::optional<std::uint64_t> rawGameClock = readRawGameClock(work);
    confirmTrainService(work, train, object, objectAddress, rawGameClock);
    if (train.live) {
        return readLiveMotion(work, train, object, objectAddress);
    }
    return confirmStandingTrain(work, train, object, objectAddress);
}

void planTrainDetailReads(const TrainCaptureWork& work, std::span<const std::uint8_t> object,
                          std::uint64_t objectAddress, ReadAhead& ahead,
                          std::uint64_t& pathBudget) {
    // A train missing from the catalogue gets no reads planned, as readTrainDetails fails it
    // before reading anything.
    const auto found = work.trains.find(loadField<std::uint64_t>(object, train_object::kId));
    if (found != work.trains.end()) {
        ahead.expect(gameClockAddress(work), sizeof(std::uint64_t));
        planTrainServiceReads(work, found->second, object, objectAddress, ahead);
        // A flag other than 1 plans the standing recheck. A live train plans path reads only when
        // its path byte says a path is present, spending pathBudget as readTrainPath would.
        if (liveFlagOf(object) != 1) {
            ahead.expect(objectAddress, train_object::kLiveConfirmSize);
        } else if (hasPathToRead(object)) {
            planTrainPathReads(object, objectAddress, ahead, pathBudget);
        }
    }
    // Every object ends an item, even one with no reads, so ReadAhead item i stays object i of the
    // batch that withReadsAhead serves.
    ahead.endItem();
}

}  // namespace halvorne
