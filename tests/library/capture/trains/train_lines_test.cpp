#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "capture/trains/train_codes.h"
#include "gamemem/layout/containers.h"
#include "gamemem/layout/root.h"
#include "gamemem/layout/trains.h"
#include "train_world.h"

namespace train_test {
namespace {

namespace line_slot = gamemem::layout::line_slot;
namespace stop_entry = gamemem::layout::stop_entry;
namespace state = halvorne::train_state;

// A list of 16384 stops is accepted, and the last index in it still resolves; one more stop drops
// the current stop and the list.
constexpr std::size_t kLargestStopList = 16'384;
// A byte of the line slot that none of the line fields covers.
constexpr std::uint64_t kUnusedLineByte = 0x200;
const std::string kLineName = "Ligne du Nord-Est";  // longer than 15: kept on the heap

// Slot 1 serves line 0 at its stop 1: parts 1 and 5 without live motion decode to state 9.
gamemem::TrainObject stoppingTrain(std::uint32_t slot, std::int32_t stopIndex = 1) {
    gamemem::TrainObject train;
    train.id = trainId(slot);
    // Track 21 is the track of stop 1 in threeStops, so the default train stands on its current
    // stop.
    train.part1 = gamemem::TrainPosition{.track = trackId(21), .fraction = 0.5, .direction = 1};
    train.part5 = true;
    train.part8 = gamemem::TrainLineRef{.line = lineId(0), .stopIndex = stopIndex};
    return train;
}

std::vector<gamemem::StopEntry> threeStops() {
    // Stop 1 has a negative first time and place 0. Stop 2's first time is later than its second.
    // Under the times rule only stop 0 keeps its times.
    return {{.track = trackId(20), .firstTime = 5, .secondTime = 5, .place = stationId(2)},
            {.track = trackId(21), .firstTime = -1, .secondTime = 5, .place = 0},
            {.track = trackId(22), .firstTime = 6, .secondTime = 5, .place = stationId(3)}};
}

std::vector<gamemem::StopEntry> manyStops(std::size_t count) {
    std::vector<gamemem::StopEntry> stops(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Each stop gets its own track, 100+i, with times 0 and i that are always ordered and not
        // negative.
        stops[i] = {.track = trackId(static_cast<std::uint32_t>(100 + i)),
                    .firstTime = 0,
                    .secondTime = static_cast<std::int32_t>(i),
                    .place = 0};
    }
    return stops;
}

TrainWorld lineWorld() {
    TrainWorld world;
    world.catalogue = {catalogueEntry(1)};
    world.runtime = {stoppingTrain(1)};
    world.lines = {
        gamemem::LineSlot{.id = lineId(0), .name = kLineName, .kind = 1, .stops = threeStops()}};
    return world;
}

std::uint64_t stopsBegin(TrainWorld& world) {
    std::uint64_t begin = 0;
    // Reads the pointer to the first stop entry of line slot 0. Cases add multiples of entrySize
    // to it to reach stop 1.
    world.space.read(world.lineSlotAddress(0) + line_slot::stopsBegin, &begin, sizeof begin);
    return begin;
}

std::uint64_t lineNameHeap(TrainWorld& world) {
    std::uint64_t heap = 0;
    world.space.read(world.lineSlotAddress(0) + line_slot::name, &heap, sizeof heap);
    return heap;
}

TEST(CaptureTrains, ResolvesTheLineTheCurrentStopAndTheStopList) {
    TrainWorld world = lineWorld();
    world.build();
    std::vector<halvorne::RawTrain> trains;
    ASSERT_TRUE(world.capture(trains));
    const halvorne::RawTrain& raw = trainOf(trains, trainId(1));
    const SdkTrainService& service = raw.service;
    EXPECT_TRUE(service.flags & SdkTrainServiceFlag_LineResolved);
    EXPECT_EQ(service.lineKind, 1);
    // kLineName is longer than 15 bytes, so this also checks a line name read from the heap.
    EXPECT_STREQ(service.lineName, kLineName.c_str());
    EXPECT_EQ(service.lineRef, lineId(0));
    EXPECT_EQ(service.stopIndex, 1);
    EXPECT_TRUE(service.flags & SdkTrainServiceFlag_StopTrackAndPlace);
    EXPECT_EQ(service.stopTrack, trackId(21));
    // The current stop's place is 0 in threeStops, and that zero is passed through.
    EXPECT_EQ(service.stopPlace, 0u);
    EXPECT_EQ(service.state, state::kAtStopOnLine);

    ASSERT_TRUE(raw.stopsValid);
    const std::vector<gamemem::StopEntry> entries = threeStops();
    ASSERT_EQ(raw.stops.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(raw.stops[i].line, lineId(0));
        EXPECT_EQ(raw.stops[i].track, entries[i].track);
        EXPECT_EQ(raw.stops[i].place, entries[i].place);
        // Each stop keeps its position in the list as its index.
        EXPECT_EQ(raw.stops[i].index, i);
    }
}

TEST(CaptureTrains, StopTimesAreKeptOnlyWhenOrderedAndNotNegative) {
    struct Case {
        std::int32_t first, second;
        bool valid;
    };
    // Times are kept only when 0 <= first <= second. So (0,9) and (0,0) pass, while (6,5) fails on
    // order and (-1,5) on sign.
    const std::vector<Case> cases = {{5, 5, true}, {-1, 5, false},  {6, 5, false}, {0, 0, true},
                                     {0, 9, true}, {-3, -1, false}, {7, -7, false}};
    TrainWorld world = lineWorld();
    std::vector<gamemem::StopEntry> stops;
    for (const Case& c : cases) {
        stops.push_back({.track = trackId(30), .firstTime = c.first, .secondTime = c.second});
    }
    world.lines[0].stops = stops;
    world.build();
    std::vector<halvorne::RawTrain> trains;
    ASSERT_TRUE(world.capture(trains));
    const halvorne::RawTrain& raw = trainOf(trains, trainId(1));
    ASSERT_TRUE(raw.stopsValid);
    ASSERT_EQ(raw.stops.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].first) + ", " + std::to_string(cases[i].second));
        // A stop with invalid times stays in the list with zeroed times and timesValid 0; the list
        // as a whole stays valid.
        EXPECT_EQ(raw.stops[i].timesValid, cases[i].valid ? 1u : 0u);
        EXPECT_EQ(raw.stops[i].startTime, cases[i].valid ? cases[i].first : 0);
        EXPECT_EQ(raw.stops[i].endTime, cases[i].valid ? cases[i].second : 0);
    }
}

// How much of the line a train ends up with.
struct LineOutcome {
    bool line;      // kind, name and flag 8
    bool name;      // a non-empty lineName (with the line)
    bool stop;      // current stop and flag 4
    bool stopList;  // stopsValid
    std::uint32_t state;
};

// The three presets: everything kept; the line but no stop or list, which falls back to the
// positioned-only state; and nothing at all.
constexpr LineOutcome kEverything{true, true, true, true, state::kAtStopOnLine};
constexpr LineOutcome kLineOnly{true, true, false, false, state::kPositionedOnly};
constexpr LineOutcome kNothing{false, false, false, false, state::kPositionedOnly};

struct LineCase {
    std::string name;
    WorldStep describe;
    WorldStep tear;
    LineOutcome outcome;
};

void expectOutcome(const halvorne::RawTrain& raw, const LineOutcome& outcome) {
    const SdkTrainService& service = raw.service;
    EXPECT_EQ((service.flags & SdkTrainServiceFlag_LineResolved) != 0, outcome.line);
    if (!outcome.line) {
        // An unresolved line must report kind -1, not 0.
        EXPECT_EQ(service.lineKind, -1);
    }
    EXPECT_EQ(std::strlen(service.lineName) != 0, outcome.name);
    EXPECT_EQ((service.flags & SdkTrainServiceFlag_StopTrackAndPlace) != 0, outcome.stop);
    EXPECT_EQ(service.stopTrack != 0, outcome.stop);
    EXPECT_EQ(raw.stopsValid, outcome.stopList);
    EXPECT_EQ(raw.stops.empty(), !outcome.stopList);
    EXPECT_EQ(service.state, outcome.state);
    // The train's own reference to its line stands whatever happens to the line.
    EXPECT_TRUE(service.flags & SdkTrainServiceFlag_LineRefAndStopIndex);
}

// Each case edits the default line world or tears one read, then states how much of the line
// survives. The line, its name, the current stop and the stop list can each be dropped on their
// own.
TEST(CaptureTrains, LineDataIsKeptAsFarAsItsChecksHold) {
    auto setStop = [](std::size_t index, gamemem::StopEntry entry) {
        return [index, entry](TrainWorld& w) { w.lines[0].stops[index] = entry; };
    };
    const std::vector<LineCase> cases = {
        {"the whole line", nullptr, nullptr, kEverything},
        {"kind 0",
         [](TrainWorld& w) { w.lines[0].kind = 0; },
         nullptr,
         {true, true, true, true, 9}},
        {"kind 2",
         [](TrainWorld& w) { w.lines[0].kind = 2; },
         nullptr,
         {true, true, true, true, 9}},
        {"kind 3", [](TrainWorld& w) { w.lines[0].kind = 3; }, nullptr, kNothing},
        {"a line the game does not hold", [](TrainWorld& w) { w.lines[0].id = lineId(3); }, nullptr,
         kNothing},
        {"stop index equal to the count", [](TrainWorld& w) { w.runtime = {stoppingTrain(1, 3)}; },
         nullptr, kLineOnly},
        {"no stops at all", [](TrainWorld& w) { w.lines[0].stops.clear(); }, nullptr, kLineOnly},
        {"16385 stops", [](TrainWorld& w) { w.lines[0].stops = manyStops(kLargestStopList + 1); },
         nullptr, kLineOnly},
        {"16384 stops, at the last one",
         [](TrainWorld& w) {
             w.lines[0].stops = manyStops(kLargestStopList);
             w.runtime = {stoppingTrain(1, kLargestStopList - 1)};
         },
         nullptr, kEverything},
        {"current stop on a station",
         setStop(1, {.track = stationId(21), .firstTime = 0, .secondTime = 0, .place = 0}), nullptr,
         kLineOnly},
        {"current stop at a track as its place",
         setStop(1, {.track = trackId(21), .firstTime = 0, .secondTime = 0, .place = trackId(2)}),
         nullptr, kLineOnly},
        {"another stop at a track as its place",
         setStop(2, {.track = trackId(22), .firstTime = 0, .secondTime = 0, .place = trackId(2)}),
         nullptr,
         {true, true, true, false, 4}},
        {"a name with a 0 byte",
         [](TrainWorld& w) { w.lines[0].name = std::string("Ligne\0Sud", 9); },
         nullptr,
         {true, false, true, true, 4}},
        {"an empty name",
         [](TrainWorld& w) { w.lines[0].name.clear(); },
         nullptr,
         {true, false, true, true, 4}},
        {"the line table cannot be read", nullptr,
         [](TrainWorld& w) { w.failReadAt(w.lineTable.pages[0]); }, kNothing},
        {"the line table header changes before its re-read", nullptr,
         [](TrainWorld& w) {
             const std::uint64_t header =
                 w.objects.networkTables + gamemem::layout::network_tables::lineTable;
             w.changeAfterReadAt(w.lineTable.pages[0], 1,
                                 header + gamemem::layout::slot_table::pagesCapacityEnd,
                                 gamemem::Bytes(8, 0));
         },
         kNothing},
        {"the name changes between its two reads",
         nullptr,
         [](TrainWorld& w) { w.changeAfterReadAt(lineNameHeap(w), 1, lineNameHeap(w), {'X'}); },
         {true, false, true, true, 4}},
        {"the line slot changes before its re-read", nullptr,
         [](TrainWorld& w) {
             // The changed byte at kUnusedLineByte is read by no field, yet the line is still
             // dropped, so the re-read compares the whole slot.
             w.changeAfterReadAt(w.lineTable.pages[0], 1, w.lineSlotAddress(0) + kUnusedLineByte,
                                 {0x77});
         },
         kNothing},
        {"the current stop changes between its two reads", nullptr,
         [](TrainWorld& w) {
             // A torn read of the current stop drops the whole line, not just the stop.
             const std::uint64_t current = stopsBegin(w) + stop_entry::entrySize;
             w.changeAfterReadAt(current, 1, current + stop_entry::firstTime, {9});
         },
         kNothing},
        {"the line slot changes while its stop is read", nullptr,
         [](TrainWorld& w) {
             const std::uint64_t current = stopsBegin(w) + stop_entry::entrySize;
             w.changeAfterReadAt(current, 2, w.lineSlotAddress(0) + kUnusedLineByte, {0x77});
         },
         kNothing},
        {"the stop list changes between its two reads",
         nullptr,
         [](TrainWorld& w) {
             // A torn read of the stop list, or a slot change while the list is read, drops only
             // the list.
             w.changeAfterReadAt(stopsBegin(w), 1, stopsBegin(w) + stop_entry::firstTime, {9});
         },
         {true, true, true, false, 4}},
        {"the line slot changes while the stop list is read",
         nullptr,
         [](TrainWorld& w) {
             w.changeAfterReadAt(stopsBegin(w), 2, w.lineSlotAddress(0) + kUnusedLineByte, {0x77});
         },
         {true, true, true, false, 4}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world = lineWorld();
        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(buildAndCapture(world, c.describe, c.tear, trains));
        expectOutcome(trainOf(trains, trainId(1)), c.outcome);
    }
}

struct StateRuleCase {
    std::string name;
    std::function<void(gamemem::TrainObject&)> describe;
    std::uint32_t kind;
    std::uint32_t catalogueMode;
    std::uint32_t state;
};

// The test name says a train at a stop on a line of kind 1 gets state 4. Kind 0, a missing part 5,
// or a position held in part 0 instead of part 1 gives positioned-only. Adding part 3 changes
// nothing, live motion gives moving, and catalogue mode 2 overrides with the fixed-by-catalogue
// state.
TEST(CaptureTrains, AStopOnALineOfKind1GivesState4) {
    const std::vector<StateRuleCase> cases = {
        {"parts 1 and 5 on kind 1", [](auto&) {}, 1, 0, state::kAtStopOnLine},
        {"parts 1 and 5 on kind 0", [](auto&) {}, 0, 0, state::kPositionedOnly},
        {"part 3 as well", [](auto& t) { t.part3TimeB = 9; }, 1, 0, state::kAtStopOnLine},
        {"without part 5", [](auto& t) { t.part5 = false; }, 1, 0, state::kPositionedOnly},
        {"without part 1",
         [](auto& t) {
             t.part1.reset();
             t.part0 =
                 gamemem::TrainPosition{.track = trackId(21), .fraction = 0.5, .direction = 1};
         },
         1, 0, state::kPositionedOnly},
        {"with live motion", [](auto& t) { t.part2 = gamemem::TrainMotion{}; }, 1, 0,
         state::kMoving},
        {"catalogue mode 2", [](auto&) {}, 1, 2, state::kFixedByCatalogue},
    };
    for (const StateRuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world = lineWorld();
        gamemem::TrainObject train = stoppingTrain(1);
        c.describe(train);
        world.runtime = {train};
        // The catalogue entry is rebuilt so the case can set the mode. Mode 2 wins over the stop
        // rule.
        world.catalogue = {catalogueEntry(1, c.catalogueMode)};
        world.lines[0].kind = c.kind;
        world.build();
        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(world.capture(trains));
        const SdkTrainService& service = trainOf(trains, trainId(1)).service;
        // Requiring a resolved stop first means a state difference comes from the rule and not
        // from a failed stop lookup.
        ASSERT_TRUE(service.flags & SdkTrainServiceFlag_StopTrackAndPlace);
        EXPECT_EQ(service.state, c.state);
    }
}

}  // namespace
}  // namespace train_test
