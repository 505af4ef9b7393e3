#include "world_animation.h"

#include <cmath>

#include "gamemem/layout/signals.h"
#include "gamemem/layout/trains.h"
#include "gamemem/world_ids.h"

namespace brannock {

namespace {

namespace obj = gamemem::layout::train_object;

// The two signals first in id order show these two states by turns.
constexpr std::int32_t kAlternatingStates[2] = {9, 10};
constexpr std::size_t kGenerationsKept = 2;

}  // namespace

WorldAnimation::WorldAnimation(gamemem::AddressSpace& space, gamemem::World& world,
                               gamemem::PlacedWorld& placed, AnimationSettings settings)
    : space_(space), world_(world), placed_(placed), settings_(settings) {}

void WorldAnimation::advance(double seconds) {
    advanceClocks(seconds);
    advanceTrains(seconds);
    sinceUsage_ += seconds;
    if (sinceUsage_ >= settings_.usageRefreshSeconds) {
        sinceUsage_ = 0;
        refreshUsage();
    }
    sinceSignals_ += seconds;
    if (sinceSignals_ >= settings_.signalPeriodSeconds) {
        sinceSignals_ = 0;
        alternateSignals();
    }
    sinceRebuild_ += seconds;
    if (settings_.rebuildSeconds > 0 && sinceRebuild_ >= settings_.rebuildSeconds) {
        sinceRebuild_ = 0;
        rebuildElsewhere();
    }
}

void WorldAnimation::advanceClocks(double seconds) {
    // The game clock counts milliseconds; the wall clock whole seconds.
    world_.gameClock += static_cast<std::uint64_t>(std::llround(seconds * 1000));
    wallSeconds_ += seconds;
    const double whole = std::floor(wallSeconds_);
    world_.wallClock += static_cast<std::uint64_t>(whole);
    wallSeconds_ -= whole;
    gamemem::writeClocks(space_, placed_.root, world_.wallClock, world_.gameClock);
}

void WorldAnimation::advanceTrains(double seconds) {
    for (gamemem::TrainObject& train : world_.trainObjects) {
        if (!train.part2) continue;
        gamemem::TrainPosition& at = train.part2->position;
        at.fraction += train.part2->speed * seconds / gamemem::kWorldTrackLength;
        bool pathChanged = false;
        while (at.fraction >= 1.0) {
            at.fraction -= 1.0;
            const std::uint32_t next =
                (gamemem::worldTrackIndex(at.track) + 1) % world_.size.tracks;
            at.track = gamemem::worldTrackId(next);
            if (train.path) {
                train.path->tracks = gamemem::pathFromTrack(world_, next);
                pathChanged = true;
            }
        }
        if (train.part0) train.part0 = at;
        writeTrainPosition(train, pathChanged);
    }
}

void WorldAnimation::writeTrainPosition(const gamemem::TrainObject& train, bool pathChanged) {
    const std::uint64_t object = placed_.trainObjects.slotAddress(gamemem::idSlotNumber(train.id));
    gamemem::Bytes position(24);
    gamemem::storePosition(position, 0, train.part2->position);
    space_.writeBytes(object + obj::part2Position, position);
    if (train.part0) space_.writeBytes(object + obj::part0Position, position);
    if (pathChanged) {
        std::uint64_t pathBegin = 0;
        if (space_.read(object + obj::pathBegin, &pathBegin, sizeof pathBegin) && pathBegin != 0) {
            space_.writeBytes(pathBegin, gamemem::encodePathIds(train.path->tracks));
        }
    }
}

void WorldAnimation::refreshUsage() {
    gamemem::deriveUsage(world_);
    gamemem::AllocationLog log(space_);
    placed_.reservations = gamemem::writeReservations(log, placed_.root, world_.reservations);
    placed_.occupations = gamemem::writeOccupations(log, placed_.root, world_.occupations);
    retire(usageGenerations_, std::move(log));
}

void WorldAnimation::alternateSignals() {
    for (std::size_t i = 0; i < 2 && i < world_.signalStates.size(); ++i) {
        gamemem::SignalStateSlot& slot = world_.signalStates[i];
        slot.state =
            slot.state == kAlternatingStates[0] ? kAlternatingStates[1] : kAlternatingStates[0];
        space_.writeValue(
            placed_.signalStates.slotAddresses[i] + gamemem::layout::signal_state_slot::state,
            slot.state);
    }
}

void WorldAnimation::rebuildElsewhere() {
    switch (rebuildTurn_++ % 3) {
        case 0: {
            gamemem::AllocationLog log(space_);
            placed_.signalStates =
                gamemem::writeSignalStates(log, placed_.root, world_.signalStates);
            retire(stateGenerations_, std::move(log));
            break;
        }
        case 1: {
            gamemem::AllocationLog log(space_);
            placed_.trainValues = gamemem::writeTrainValueTable(
                log, placed_.root, world_.trainValues, world_.trainValues.size() / 2 + 1);
            retire(valueGenerations_, std::move(log));
            break;
        }
        default:
            oldRootObjects_.push_back(gamemem::relocateRootObject(space_, placed_.root));
            if (oldRootObjects_.size() > kGenerationsKept) {
                space_.release(oldRootObjects_.front());
                oldRootObjects_.pop_front();
            }
            break;
    }
}

void WorldAnimation::retire(std::deque<gamemem::AllocationLog>& generations,
                            gamemem::AllocationLog&& latest) {
    generations.push_back(std::move(latest));
    if (generations.size() > kGenerationsKept) {
        generations.front().releaseAll();
        generations.pop_front();
    }
}

}  // namespace brannock
