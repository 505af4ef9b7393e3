/*
 * Tests generateWorld, parseWorldSize and placeWorld. A small world must show every case in one
 * table of named predicates, and the same seed must give the same world. Reservations must refer
 * only to live trains, meaning those with part2 set. A large world must hit the size caps, and a
 * placed world must be reachable from a root pointer in the fake module window. The helpers mirror
 * how a reader resolves a signal's texture set and state, and whether a platform needs a compass
 * letter.
 */
#include "gamemem/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "gamemem/world_description.h"
#include "gamemem/world_ids.h"
#include "gamemem/world_writer.h"
#include "read_back.h"

namespace gamemem {
namespace {

using namespace gamemem::testing;

// Linear search; returns nullptr when no set has the id.
const TextureSetNode* findSet(const World& world, std::uint64_t id) {
    const auto it = std::find_if(world.textureSets.begin(), world.textureSets.end(),
                                 [&](const TextureSetNode& s) { return s.id == id; });
    return it == world.textureSets.end() ? nullptr : &*it;
}

// The set a reader picks for a signal: its own id when that names a set, else its kind's.
const TextureSetNode* chosenSet(const World& world, const SignalSlot& signal) {
    if (const TextureSetNode* own = findSet(world, signal.textureSetId)) return own;
    // A kind beyond the end of kindList yields nullptr instead of indexing out of range.
    return signal.kind < world.kindList.size() ? findSet(world, world.kindList[signal.kind])
                                               : nullptr;
}

std::int32_t stateOf(const World& world, std::uint64_t signal) {
    const auto it = std::find_if(world.signalStates.begin(), world.signalStates.end(),
                                 [&](const SignalStateSlot& s) { return s.signal == signal; });
    // A signal with no state records a test failure but still returns 0, so the caller can keep
    // evaluating.
    EXPECT_NE(it, world.signalStates.end());
    return it == world.signalStates.end() ? 0 : it->state;
}

const TrackSlot& trackById(const World& world, std::uint64_t id) {
    // at() throws when the id's track index is outside world.tracks.
    return world.tracks.at(worldTrackIndex(id));
}

bool anySignal(const World& world, const std::function<bool(const SignalSlot&)>& test) {
    return std::any_of(world.signals.begin(), world.signals.end(), test);
}

bool anyTrain(const World& world, const std::function<bool(const TrainObject&)>& test) {
    return std::any_of(world.trainObjects.begin(), world.trainObjects.end(), test);
}

// Numbered platform whose links lead out of its station on exactly one side.
bool needsCompassLetter(const World& world, const TrackSlot& track) {
    // A link of 0 means no neighbour on that side, and only numbered platforms with both links can
    // need a letter.
    if (track.namingMode != kPlatformNumbered || track.linkA == 0 || track.linkB == 0) return false;
    const bool outsideA = trackById(world, track.linkA).stationId == 0;
    const bool outsideB = trackById(world, track.linkB).stationId == 0;
    // True only when exactly one neighbour lies outside any station; both inside or both outside
    // give false.
    return outsideA != outsideB;
}

// Each case is a predicate over one generated small world, and its name is traced when it fails.
TEST(SmallWorld, ShowsEveryCaseWorthSeeing) {
    const World world = generateWorld(smallWorldSize());
    const struct {
        const char* name;
        std::function<bool()> holds;
    } cases[] = {
        {"every signal kind 0..6",
         [&] {
             std::set<std::uint32_t> kinds;
             for (const SignalSlot& s : world.signals) kinds.insert(s.kind);
             return kinds == std::set<std::uint32_t>{0, 1, 2, 3, 4, 5, 6};
         }},
        {"a texture set found by id, not the kind's",
         [&] {
             return anySignal(world, [&](const SignalSlot& s) {
                 // The signal's own id names a set, and that set is not the one its kind would
                 // give.
                 return findSet(world, s.textureSetId) && s.textureSetId != world.kindList[s.kind];
             });
         }},
        {"a texture set found by kind default with id 0",
         [&] {
             return anySignal(world, [&](const SignalSlot& s) { return s.textureSetId == 0; });
         }},
        {"a texture set found by kind default with an id that names no set",
         [&] {
             return anySignal(world, [&](const SignalSlot& s) {
                 return s.textureSetId != 0 && !findSet(world, s.textureSetId);
             });
         }},
        {"a state below the first entry",
         [&] {
             return anySignal(world, [&](const SignalSlot& s) { return stateOf(world, s.id) < 0; });
         }},
        {"a state beyond the last entry",
         [&] {
             return anySignal(world, [&](const SignalSlot& s) {
                 // A state at or past the entry count lies beyond the last entry of the chosen
                 // set.
                 return stateOf(world, s.id) >=
                        static_cast<std::int32_t>(chosenSet(world, s)->entries.size());
             });
         }},
        {"every signal has a state and a set with entries",
         [&] {
             return world.signalStates.size() == world.signals.size() &&
                    std::all_of(world.signals.begin(), world.signals.end(),
                                [&](const SignalSlot& s) {
                                    const auto* set = chosenSet(world, s);
                                    return set && !set->entries.empty();
                                });
         }},
        {"two signals adjacent in id order at states 9 and 10, each with its own file",
         [&] {
             // Uses the first two signals by position, relying on the generator to store them in
             // id order.
             const SignalSlot& a = world.signals[0];
             const SignalSlot& b = world.signals[1];
             const auto* set = chosenSet(world, a);
             return stateOf(world, a.id) == 9 && stateOf(world, b.id) == 10 &&
                    set == chosenSet(world, b) && set->entries.size() > 10 &&
                    set->entries[9].relPathB != set->entries[10].relPathB;
         }},
        {"source kinds 0, 1 and 2 in use",
         [&] {
             std::set<std::uint32_t> kinds;
             for (const SignalSlot& s : world.signals) {
                 for (const auto& e : chosenSet(world, s)->entries) kinds.insert(e.sourceKind);
             }
             return kinds == std::set<std::uint32_t>{0, 1, 2};
         }},
        {"a platform named by the game",
         [&] {
             return std::any_of(world.tracks.begin(), world.tracks.end(), [](const TrackSlot& t) {
                 return t.stationId && t.namingMode == kPlatformOwnName && !t.platformName.empty();
             });
         }},
        {"a numbered platform with a compass letter",
         [&] {
             return std::any_of(world.tracks.begin(), world.tracks.end(), [&](const TrackSlot& t) {
                 return t.stationId && needsCompassLetter(world, t);
             });
         }},
        {"a numbered platform without a compass letter",
         [&] {
             return std::any_of(world.tracks.begin(), world.tracks.end(), [&](const TrackSlot& t) {
                 return t.stationId && t.namingMode == kPlatformNumbered &&
                        !needsCompassLetter(world, t);
             });
         }},
        {"a station named through the station-name table",
         [&] {
             return std::any_of(
                 world.stations.begin(), world.stations.end(), [&](const StationSlot& s) {
                     return s.nameMode == kStationNameTable &&
                            std::any_of(world.stationNames.begin(), world.stationNames.end(),
                                        [&](const StationNameSlot& n) {
                                            return n.id == s.id && !n.name.empty();
                                        });
                 });
         }},
        {"a live train with a path, a line and a stop",
         [&] {
             // A train counts as live when part2 is set; this case also needs a path and a line.
             return anyTrain(world,
                             [](const TrainObject& t) { return t.part2 && t.path && t.part8; });
         }},
        {"a live train without a path",
         [&] { return anyTrain(world, [](const TrainObject& t) { return t.part2 && !t.path; }); }},
        {"a train that is not live but positioned",
         [&] { return anyTrain(world, [](const TrainObject& t) { return !t.part2 && t.part0; }); }},
        {"a train neither live nor positioned",
         [&] {
             return anyTrain(world, [](const TrainObject& t) { return !t.part2 && !t.part0; });
         }},
        {"a train without line",
         [&] { return anyTrain(world, [](const TrainObject& t) { return !t.part8; }); }},
        {"a catalogue train without runtime object",
         [&] { return world.trainCatalogue.size() > world.trainObjects.size(); }},
        {"reservations and occupations",
         [&] { return !world.reservations.empty() && !world.occupations.keyed.empty(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.holds());
    }
}

TEST(WorldGenerator, SameSeedSameWorldOtherSeedOtherWorld) {
    WorldSize size = smallWorldSize();
    // The description text serves as a fingerprint of the whole world, compared as one string.
    const std::string first = describeWorld(generateWorld(size), {});
    EXPECT_EQ(describeWorld(generateWorld(size), {}), first);
    size.seed = 2;
    // Changing only the seed must change the text.
    EXPECT_NE(describeWorld(generateWorld(size), {}), first);
}

TEST(WorldGenerator, UsageFollowsTheLiveTrains) {
    const World world = generateWorld(smallWorldSize());
    std::set<std::uint64_t> live;
    for (const TrainObject& t : world.trainObjects) {
        if (t.part2) live.insert(t.id);
    }
    for (const TrackReservations& track : world.reservations) {
        for (const HeldSpan& span : track.entries) {
            SCOPED_TRACE(track.track);
            // Each reserved span names a train that is live, and its fractions lie within 0..1 in
            // either order.
            EXPECT_EQ(live.count(span.train), 1u);
            EXPECT_GE(std::min(span.first, span.second), 0.0);
            EXPECT_LE(std::max(span.first, span.second), 1.0);
        }
    }
    const TrainObject& first =
        *std::find_if(world.trainObjects.begin(), world.trainObjects.end(),
                      [](const TrainObject& t) { return t.path.has_value(); });
    // The first train with a path must have a reservation on the track of its part2 position.
    const auto reservedHere = std::find_if(
        world.reservations.begin(), world.reservations.end(),
        [&](const TrackReservations& r) { return r.track == first.part2->position.track; });
    ASSERT_NE(reservedHere, world.reservations.end()) << "a train reserves the track it stands on";
}

TEST(WorldGenerator, LargeWorldReachesTheCaps) {
    const World world = generateWorld(largeWorldSize());
    // The large preset reaches exact counts for tracks, signals, stations and catalogue trains.
    EXPECT_EQ(world.tracks.size(), 100'000u);
    EXPECT_EQ(world.signals.size(), 50'000u);
    EXPECT_EQ(world.stations.size(), 3'000u);
    EXPECT_EQ(world.trainCatalogue.size(), 5'000u);
    std::size_t reserved = 0, occupied = world.occupations.keyed.size();
    for (const auto& r : world.reservations) reserved += r.entries.size();
    for (const auto& o : world.occupations.chained) occupied += o.entries.size();
    // Reserved entries are counted over all tracks, and occupied entries combine keyed entries
    // with chained entries.
    EXPECT_GT(reserved, 80'000u);
    EXPECT_GT(occupied, 80'000u);
    // Reserved entries must not exceed 1,048,576, which is 2^20.
    EXPECT_LE(reserved, 1'048'576u);
}

TEST(WorldSizeText, ParsesPresetsAndPairs) {
    const struct {
        const char* text;
        bool valid;
        std::uint32_t tracks;
        std::uint64_t seed;
    } cases[] = {
        {"small", true, 50, 1},
        {"large", true, 100'000, 1},
        {"seed=7", true, 50, 7},
        {"seed=9,tracks=400,signals=30,stations=10,trains=12,path=20,reservations=50,occupations="
         "40",
         true, 400, 9},
        {"tracks=", false, 0, 0},
        {"tracks=12x", false, 0, 0},
        {"colour=3", false, 0, 0},
        {"tracks=10", false, 0, 0},  // too few for the stations
        {"trains=2", false, 0, 0},
        {"path=0", false, 0, 0},
        {"tracks=5000000", false, 0, 0},
        {"medium", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto size = parseWorldSize(c.text, error);
        ASSERT_EQ(size.has_value(), c.valid) << error;
        if (size) {
            EXPECT_EQ(size->tracks, c.tracks);
            EXPECT_EQ(size->seed, c.seed);
            // Every accepted size must also generate without throwing.
            EXPECT_NO_THROW(generateWorld(*size));
        } else {
            // Every rejected text must leave a message in error.
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(WorldWriter, PlacedWorldIsReachableFromTheRoot) {
    const World world = generateWorld(smallWorldSize());
    FakeAddressSpace space;
    // The module window must be mapped before placeWorld writes into it at kFakeModuleBase.
    mapModuleWindow(space);
    placeWorld(space, kFakeModuleBase, world, u"C:\\Jeux\\Brannock\\catalogue");
    // The root object pointer is at module base + 0xB81998. From it, network tables are at +0x540
    // and the runtime state is at +0x680.
    const auto rootObject = readBack<std::uint64_t>(space, kFakeModuleBase + 0xB81998);
    const auto networkTables = readBack<std::uint64_t>(space, rootObject + 0x540);
    const auto runtimeState = readBack<std::uint64_t>(space, rootObject + 0x680);
    // Every seventh track is checked in the 1256-byte slots at networkTables; train objects use
    // the same 1592-byte layout at runtimeState + 0x0A0 as the train object tests.
    for (std::size_t i = 0; i < world.tracks.size(); i += 7) {
        SCOPED_TRACE(i);
        const std::uint64_t id = world.tracks[i].id;
        EXPECT_EQ(
            readBack<std::uint64_t>(space, slotAt(space, networkTables, idSlotNumber(id), 1256)),
            id);
    }
    for (const TrainObject& train : world.trainObjects) {
        SCOPED_TRACE(train.id);
        EXPECT_EQ(readBack<std::uint64_t>(
                      space, slotAt(space, runtimeState + 0x0A0, idSlotNumber(train.id), 1592)),
                  train.id);
    }
    // The path is placed as UTF-16 at module base + 0xB77D50, so its byte length is twice its
    // character count.
    EXPECT_EQ(stringAt(space, kFakeModuleBase + 0xB77D50, 2).size(),
              std::u16string(u"C:\\Jeux\\Brannock\\catalogue").size() * 2);
}

}  // namespace
}  // namespace gamemem
