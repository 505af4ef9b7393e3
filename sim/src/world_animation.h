#pragma once
// Moves the world on the way a running game does: in place, without pausing for readers.

#include <deque>

#include "gamemem/allocation_log.h"
#include "gamemem/world.h"
#include "gamemem/world_writer.h"

namespace brannock {

struct AnimationSettings {
    double usageRefreshSeconds =
        0.5;  // reservations and occupations are rebuilt at most this often
    double signalPeriodSeconds = 3.0;  // the two alternating signals swap states this often
    double rebuildSeconds = 10.0;      // 0: never move a table or the root object elsewhere
};

class WorldAnimation {
public:
    WorldAnimation(gamemem::AddressSpace& space, gamemem::World& world,
                   gamemem::PlacedWorld& placed, AnimationSettings settings);

    void advance(double seconds);

private:
    void advanceClocks(double seconds);
    void advanceTrains(double seconds);
    void writeTrainPosition(const gamemem::TrainObject& train, bool pathChanged);
    void refreshUsage();
    void alternateSignals();
    void rebuildElsewhere();

    // Blocks of a replaced table stay readable for one more replacement, since a reader may still
    // be walking them, then go back.
    void retire(std::deque<gamemem::AllocationLog>& generations, gamemem::AllocationLog&& latest);

    gamemem::AddressSpace& space_;
    gamemem::World& world_;
    gamemem::PlacedWorld& placed_;
    AnimationSettings settings_;

    double wallSeconds_ = 0;
    double sinceUsage_ = 0;
    double sinceSignals_ = 0;
    double sinceRebuild_ = 0;
    unsigned rebuildTurn_ = 0;
    std::deque<gamemem::AllocationLog> usageGenerations_;
    std::deque<gamemem::AllocationLog> stateGenerations_;
    std::deque<gamemem::AllocationLog> valueGenerations_;
    std::deque<std::uint64_t> oldRootObjects_;
};

}  // namespace brannock
