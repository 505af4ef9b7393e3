/*
 * Tests the writers for train structures: catalogue slots, runtime train objects, lines with their
 * stop entries, the two clocks, and the train value table. Each test writes into the fixture's
 * address space below the fixture's root. It then reads the result back at fixed offsets with
 * expectFields, stringAt and readBack. Slots are located with slotAt from a table address, the
 * id's slot number and the slot size. For the optional parts of a train object, the test checks
 * the presence byte in every case and the part's fields only when the part is present.
 */
#include "gamemem/train_objects.h"

#include <gtest/gtest.h>

#include <map>

#include "read_back.h"

namespace gamemem {
namespace {

using namespace gamemem::testing;

// Presence-byte offsets for parts 0 through 10 in order; the loop below indexes this array with
// the same part number it uses for present[].
constexpr std::uint64_t kPresence[11] = {0x1D0, 0x218, 0x4B0, 0x4D0, 0x4F0, 0x510,
                                         0x558, 0x598, 0x5D0, 0x5F0, 0x1F0};

using TrainObjectsTest = GameRootTest;

TEST_F(TrainObjectsTest, CatalogueSlotsReadBackAtTheirOffsets) {
    // The three slots cover a short name, a 256-character name, and a name with an explicit
    // capacity of 4096.
    const std::vector<CatalogueSlot> trains = {
        {.id = makeId(IdTag::Train, 0), .name = "Express 1", .catalogueMode = 0},
        {.id = makeId(IdTag::Train, 9), .name = std::string(256, 'n'), .catalogueMode = 2},
        {.id = makeId(IdTag::Train, 10), .name = "Heap", .nameCapacity = 4096, .catalogueMode = 3},
    };
    // Shift 3 gives catalogue pages of eight slots.
    writeTrainCatalogue(space, root, trains, {.shift = 3});
    for (const CatalogueSlot& train : trains) {
        SCOPED_TRACE(train.id);
        const std::uint64_t slot =
            slotAt(space, root.networkTables + 0x200, idSlotNumber(train.id), 376);
        expectFields(
            space, slot,
            {field("id", 0x00, train.id), field("catalogueMode", 0xB8, train.catalogueMode)});
        // The name is a string object at slot + 0x10, read with one byte per character.
        EXPECT_EQ(stringAt(space, slot + 0x10, 1), textBytes(train.name));
        // An explicit nameCapacity wins. Otherwise a name of up to 15 characters reports 15, and a
        // longer name reports its length with the low four bits set, so 256 gives 256 | 15 = 271.
        EXPECT_EQ(
            readBack<std::uint64_t>(space, slot + 0x28),
            train.nameCapacity.value_or(train.name.size() <= 15 ? 15 : train.name.size() | 15));
    }
}

// Presence is stored as a single byte, 1 or 0.
std::uint8_t presenceByte(bool present) { return present ? 1 : 0; }

// A position is three fields 8 bytes apart: track, fraction and direction.
std::vector<Field> positionFields(std::uint64_t offset, const TrainPosition& position) {
    return {field("track", offset, position.track),
            field("fraction", offset + 8, position.fraction),
            field("direction", offset + 16, position.direction)};
}

// full sets every optional part, bare sets none, and emptyPath sets only a path with no tracks.
// Together they show each presence byte in both states, and show that an empty path differs from
// no path.
TEST_F(TrainObjectsTest, RuntimeObjectsHoldEveryPartAtItsOffset) {
    TrainObject full{.id = makeId(IdTag::Train, 1)};
    full.activityCode = 4;
    full.part0 = TrainPosition{makeId(IdTag::Track, 3), 0.5, -1};
    full.part1 = TrainPosition{makeId(IdTag::Track, 4), 0.75, 1};
    full.part2 = TrainMotion{{makeId(IdTag::Track, 5), 0.125, 1}, 22.5, 7, 123456789, 1};
    full.part3TimeB = 987654321;
    full.part4 = full.part5 = full.part6 = full.part10 = true;
    full.part7 = TrainPart7{555, {1, 2, 3, 4}};
    full.part8 = TrainLineRef{makeId(IdTag::Line, 2), 3};
    full.part9 = TrainDetailRef{makeId(IdTag::DetailRef, 8), 42, 6};
    full.path = TrainPath{{makeId(IdTag::Track, 5), makeId(IdTag::Track, 6)}, 3};
    const TrainObject bare{.id = makeId(IdTag::Train, 2)};
    const TrainObject emptyPath{.id = makeId(IdTag::Train, 3), .path = TrainPath{}};
    const std::vector<TrainObject> trains = {full, bare, emptyPath};
    // Shift 1 gives pages of two slots, so these three objects need more than one page.
    writeTrainObjects(space, root, trains, {.shift = 1});

    for (const TrainObject& train : trains) {
        SCOPED_TRACE(train.id);
        const std::uint64_t object =
            slotAt(space, root.runtimeState + 0x0A0, idSlotNumber(train.id), 1592);
        // The order must match kPresence, since both are indexed by the same part number.
        const bool present[11] = {train.part0.has_value(),
                                  train.part1.has_value(),
                                  train.part2.has_value(),
                                  train.part3TimeB.has_value(),
                                  train.part4,
                                  train.part5,
                                  train.part6,
                                  train.part7.has_value(),
                                  train.part8.has_value(),
                                  train.part9.has_value(),
                                  train.part10};
        // The activity code and the path have their own presence bytes at 0x0B0 and 0x320, outside
        // kPresence.
        std::vector<Field> fields = {
            field("id", 0x000, train.id),
            field("activity code present", 0x0B0, presenceByte(train.activityCode.has_value())),
            field("path present", 0x320, presenceByte(train.path.has_value()))};
        for (int part = 0; part < 11; ++part) {
            fields.push_back(field("presence", kPresence[part], presenceByte(present[part])));
        }
        // Fields of absent parts are not checked, so the writer may leave any bytes there.
        if (train.activityCode)
            fields.push_back(field("activity code", 0x0A8, *train.activityCode));
        auto append = [&](std::vector<Field> more) {
            fields.insert(fields.end(), more.begin(), more.end());
        };
        if (train.part0) append(positionFields(0x0B8, *train.part0));
        if (train.part1) append(positionFields(0x1F8, *train.part1));
        // Part 2 holds a position at 0x3A8 followed by speed, two activities and timeA at
        // scattered offsets.
        if (train.part2) {
            append(positionFields(0x3A8, train.part2->position));
            append({field("speed", 0x3C8, train.part2->speed),
                    field("activity 6", 0x458, train.part2->activity6),
                    field("timeA", 0x488, train.part2->timeA),
                    field("activity 5", 0x490, train.part2->activity5)});
        }
        if (train.part3TimeB) fields.push_back(field("timeB", 0x4C0, *train.part3TimeB));
        if (train.part7) {
            fields.push_back(field("timeC", 0x560, train.part7->timeC));
            // The four 32-bit inputs of part 7 follow timeC at a 4-byte stride from 0x568.
            for (int i = 0; i < 4; ++i)
                fields.push_back(field("part 7 input", 0x568 + 4 * i, train.part7->inputs[i]));
        }
        if (train.part8)
            append({field("line", 0x5A8, train.part8->line),
                    field("stopIndex", 0x5C8, train.part8->stopIndex)});
        if (train.part9) {
            append({field("ref", 0x5D8, train.part9->ref),
                    field("refValue", 0x5E0, train.part9->refValue),
                    field("refIndex", 0x5E8, train.part9->refIndex)});
        }
        expectFields(space, object, fields);

        // The path is a begin/end/capacity triple at 0x338 holding 8-byte track ids. For
        // emptyPath, begin must equal end.
        if (train.path) {
            const auto begin = readBack<std::uint64_t>(space, object + 0x338);
            const auto end = readBack<std::uint64_t>(space, object + 0x340);
            const auto capacityEnd = readBack<std::uint64_t>(space, object + 0x348);
            ASSERT_EQ((end - begin) / 8, train.path->tracks.size());
            // The spare room after end must equal spareCapacity exactly.
            EXPECT_EQ((capacityEnd - end) / 8, train.path->spareCapacity);
            for (std::size_t i = 0; i < train.path->tracks.size(); ++i) {
                EXPECT_EQ(readBack<std::uint64_t>(space, begin + i * 8), train.path->tracks[i]);
            }
        }
    }
}

TEST_F(TrainObjectsTest, LinesAndStopEntriesReadBackAtTheirOffsets) {
    // The first line has two stops, one with a first time of -1 and a place of 0. The second line
    // has an empty name and no stops.
    const std::vector<LineSlot> lines = {
        {.id = makeId(IdTag::Line, 0),
         .name = "Ligne Nord",
         .kind = 1,
         .stops = {{makeId(IdTag::Track, 1), 5, 5, makeId(IdTag::Station, 0)},
                   {makeId(IdTag::Track, 2), -1, 5, 0}}},
        {.id = makeId(IdTag::Line, 4), .name = "", .kind = 3, .stops = {}},
    };
    writeLineTable(space, root, lines);
    for (const LineSlot& line : lines) {
        SCOPED_TRACE(line.id);
        const std::uint64_t slot =
            slotAt(space, root.networkTables + 0x180, idSlotNumber(line.id), 640);
        expectFields(space, slot, {field("id", 0x00, line.id), field("kind", 0xFC, line.kind)});
        EXPECT_EQ(stringAt(space, slot + 0x78, 1), textBytes(line.name));
        const auto begin = readBack<std::uint64_t>(space, slot + 0x118);
        const auto end = readBack<std::uint64_t>(space, slot + 0x120);
        // The stop list only needs capacityEnd not to fall before end; unlike the path, no spare
        // count is fixed.
        EXPECT_GE(readBack<std::uint64_t>(space, slot + 0x128), end);
        // Stop entries are 344 bytes apart, and ASSERT prevents the loop from reading past a wrong
        // count.
        ASSERT_EQ((end - begin) / 344, line.stops.size());
        for (std::size_t i = 0; i < line.stops.size(); ++i) {
            expectFields(space, begin + i * 344,
                         {field("track", 0x78, line.stops[i].track),
                          field("first time", 0xB8, line.stops[i].firstTime),
                          field("second time", 0xBC, line.stops[i].secondTime),
                          field("place", 0x110, line.stops[i].place)});
        }
    }
}

TEST_F(TrainObjectsTest, ClocksLieInTheRuntimeState) {
    // The game clock value exceeds 32 bits, so a write that keeps only the low half would fail the
    // check.
    writeClocks(space, root, 1'700'000'000, 9'999'999'999'999);
    expectFields(space, root.runtimeState,
                 {field("wall clock", 0x20, std::uint64_t{1'700'000'000}),
                  field("game clock", 0x28, std::uint64_t{9'999'999'999'999})});
}

// The value table is reached through a pointer at runtimeState + 0x2208 to an owner whose bucket
// array pointer is at 0x90 and bucket count at 0x98. Each node holds a key at 0, a 32-bit value at
// 0x08 and a next pointer at 0x10.
TEST_F(TrainObjectsTest, ValueTableIsReachedFromTheRuntimeStateAndEndsChainsAtTheMarker) {
    const std::vector<TrainValue> values = {
        {makeId(IdTag::Train, 0), 7}, {makeId(IdTag::Train, 1), 0}, {makeId(IdTag::Train, 3), 12}};
    // Two buckets for three values, so at least one bucket must hold a chain of two or more.
    writeTrainValueTable(space, root, values, 2);
    const auto owner = readBack<std::uint64_t>(space, root.runtimeState + 0x2208);
    const auto buckets = readBack<std::uint64_t>(space, owner + 0x90);
    const auto bucketCount = readBack<std::uint64_t>(space, owner + 0x98);
    ASSERT_EQ(bucketCount, 2u);
    // The chain end marker is the word just past the last bucket, buckets[bucketCount], not a null
    // pointer.
    const auto endMarker = readBack<std::uint64_t>(space, buckets + bucketCount * 8);
    std::map<std::uint64_t, std::int32_t> found;
    for (std::uint64_t b = 0; b < bucketCount; ++b) {
        for (auto node = readBack<std::uint64_t>(space, buckets + b * 8); node != endMarker;
             node = readBack<std::uint64_t>(space, node + 0x10)) {
            // Meeting null before the marker means the chain was not closed; ASSERT stops the walk
            // before it reads address 0.
            ASSERT_NE(node, 0u);
            const auto key = readBack<std::uint64_t>(space, node);
            // Each key must sit in bucket key % bucketCount.
            EXPECT_EQ(key % bucketCount, b);
            found[key] = readBack<std::int32_t>(space, node + 0x08);
        }
    }
    ASSERT_EQ(found.size(), values.size());
    for (const TrainValue& value : values) {
        SCOPED_TRACE(value.train);
        // The value 0 for the second train also has to be found, so a node written with a zero
        // value still counts.
        EXPECT_EQ(found[value.train], value.value);
    }
}

}  // namespace
}  // namespace gamemem
