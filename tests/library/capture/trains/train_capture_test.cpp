/*
 * Tests for captureTrains against a TrainWorld. Each test describes catalogue entries, runtime
 * trains and names, builds the world, and checks the RawTrain list that comes back. The failure
 * table pairs a describe step, which edits the description before building, with an afterBuild
 * step, which writes into the built memory or arranges a read to fail or change. Every one of
 * those cases must return false and leave the output empty. The bounds test then shows that each
 * limit the failures cross is accepted when the value sits exactly on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gamemem/layout/containers.h"
#include "gamemem/layout/root.h"
#include "gamemem/layout/trains.h"
#include "train_world.h"

namespace train_test {
namespace {

namespace obj = gamemem::layout::train_object;

// The catalogue is given as 2, 0, 5, but the result comes back in ascending id order. Train 5 has
// no runtime object, so the output follows the catalogue and not the runtime list.
TEST(CaptureTrains, DeliversOneTrainPerCatalogueEntryInAscendingId) {
    TrainWorld world;
    world.catalogue = {catalogueEntry(2, 1), catalogueEntry(0), catalogueEntry(5, 3)};
    world.runtime = {liveTrain(0), standingTrain(2)};
    world.build();

    std::vector<halvorne::RawTrain> trains;
    ASSERT_TRUE(world.capture(trains));
    ASSERT_EQ(trains.size(), 3u);
    EXPECT_EQ(trains[0].id, trainId(0));
    EXPECT_EQ(trains[1].id, trainId(2));
    EXPECT_EQ(trains[2].id, trainId(5));
    for (std::size_t i = 0; i < trains.size(); ++i) {
        SCOPED_TRACE(i);
        // The expected name comes from the slot number inside the id, so train 5 must be named
        // "Train 5".
        EXPECT_EQ(trains[i].name, "Train " + std::to_string(gamemem::idSlotNumber(trains[i].id)));
        EXPECT_EQ(trains[i].service.train, trains[i].id);
        EXPECT_EQ(trains[i].detail.train, trains[i].id);
    }
    EXPECT_TRUE(trains[0].live);
    EXPECT_FALSE(trains[1].live);
    // The second argument of catalogueEntry(2, 1) shows up as mode 1 on both the train and its
    // detail record.
    EXPECT_EQ(trains[1].catalogueMode, 1u);
    EXPECT_EQ(trains[1].detail.catalogueMode, 1u);
}

// A train that exists only in the catalogue still gets service and detail records, all zeroed. The
// exceptions are refIndex, which is -1, and the catalogue mode 2, which is copied from its entry.
TEST(CaptureTrains, CatalogueOnlyTrainKeepsItsCreatedRecords) {
    TrainWorld world;
    world.catalogue = {catalogueEntry(4, 2)};
    world.build();

    std::vector<halvorne::RawTrain> trains;
    ASSERT_TRUE(world.capture(trains));
    ASSERT_EQ(trains.size(), 1u);
    const halvorne::RawTrain& train = trains[0];
    EXPECT_FALSE(train.live);
    EXPECT_FALSE(train.positioned);
    EXPECT_FALSE(train.speedKnown);
    EXPECT_FALSE(train.pathValid);
    EXPECT_FALSE(train.stopsValid);
    EXPECT_EQ(train.service.flags, 0u);
    EXPECT_EQ(train.service.stopIndex, 0);
    EXPECT_EQ(train.service.lineKind, 0);
    EXPECT_EQ(train.service.state, 0u);
    EXPECT_EQ(train.detail.refIndex, -1);
    EXPECT_EQ(train.detail.flags, 0u);
    EXPECT_EQ(train.detail.catalogueMode, 2u);
}

TEST(CaptureTrains, AnEmptyGameGivesNoTrains) {
    TrainWorld world;
    world.build();
    // The output starts with one element, so the empty result proves that capture clears it and
    // does not just append.
    std::vector<halvorne::RawTrain> trains{halvorne::RawTrain{}};
    EXPECT_TRUE(world.capture(trains));
    EXPECT_TRUE(trains.empty());
}

TEST(CaptureTrains, RefusesWithoutReadRoutineOrWhenDisabled) {
    TrainWorld world;
    world.catalogue = {catalogueEntry(0)};
    world.build();
    std::vector<halvorne::RawTrain> trains{halvorne::RawTrain{}};
    // Without a read routine the call fails even though the world is valid, and the stale element
    // is still removed.
    EXPECT_FALSE(halvorne::captureTrains(nullptr, &world.space, world.gameRoot, true, trains));
    EXPECT_TRUE(trains.empty());
    trains.emplace_back();
    // A real read routine with the enable flag set to false must also fail and clear the output.
    EXPECT_FALSE(halvorne::captureTrains(gamemem::readThroughAddressSpace, &world.space,
                                         world.gameRoot, false, trains));
    EXPECT_TRUE(trains.empty());
}

// Cases in which the trains cannot be read consistently: the whole step answers false and
// delivers nothing.
struct FailureCase {
    // Name used in SCOPED_TRACE. The loop in the test below runs describe, when set, on the
    // description and afterBuild, when set, on the built memory.
    std::string name;
    WorldStep describe;
    WorldStep afterBuild;
};

// Replaces the runtime list with a single live train in slot 1 moving at the given speed. This
// overrides the loop's default runtime list.
void liveAtSpeed(TrainWorld& world, double speed) {
    gamemem::TrainObject train = liveTrain(1);
    train.part2->speed = speed;
    world.runtime = {train};
}

// Edits the last catalogue entry. Both callers give slot 1 last, so catalogueNameHeap reads the
// same slot. A nullopt capacity leaves the capacity to the world builder.
void nameOf(TrainWorld& world, std::string name, std::optional<std::uint64_t> capacity) {
    world.catalogue.back().name = std::move(name);
    world.catalogue.back().nameCapacity = capacity;
}

std::uint64_t catalogueNameHeap(TrainWorld& world) {
    std::uint64_t heap = 0;
    // Reads the 8-byte name pointer stored in catalogue slot 1. This is only a heap address when
    // the name was placed outside the slot.
    world.space.read(world.catalogueSlotAddress(1) + gamemem::layout::catalogue_slot::name, &heap,
                     sizeof heap);
    return heap;
}

// Clearing the capacity end of a table's page-pointer array leaves the pages readable but
// makes the header differ at the table's final re-read.
void tearTableHeader(TrainWorld& world, std::uint64_t firstPage, std::uint64_t header) {
    // The change is tied to the first read of the table's first page.
    world.changeAfterReadAt(firstPage, 1, header + gamemem::layout::slot_table::pagesCapacityEnd,
                            gamemem::Bytes(8, 0));
}

TEST(CaptureTrains, FailsAsAWholeWhenTheTrainsCannotBeReadConsistently) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<FailureCase> cases = {
        {"runtime object without catalogue entry",
         [](TrainWorld& w) {
             // Slot 3 has a runtime object but no catalogue entry, and that alone must fail the
             // whole step.
             w.runtime = {liveTrain(1), standingTrain(3)};
         },
         nullptr},
        {"speed just above 10000", [](TrainWorld& w) { liveAtSpeed(w, 10000.0001); }, nullptr},
        {"speed 10000.5", [](TrainWorld& w) { liveAtSpeed(w, 10000.5); }, nullptr},
        {"speed below -10000", [](TrainWorld& w) { liveAtSpeed(w, -10000.0001); }, nullptr},
        {"infinite speed", [&](TrainWorld& w) { liveAtSpeed(w, inf); }, nullptr},
        {"NaN speed", [&](TrainWorld& w) { liveAtSpeed(w, nan); }, nullptr},
        {"live flag 2", nullptr,
         [](TrainWorld& w) {
             // Writes 2 into the presence byte of part 2 of the slot-1 object. The standing-train
             // case below writes 1 there to make the train look live.
             w.space.writeValue<std::uint8_t>(w.runtimeObjectAddress(1) + obj::partPresence[2], 2);
         }},
        {"name capacity 14", [](TrainWorld& w) { nameOf(w, "short", 14); }, nullptr},
        {"name capacity 4097", [](TrainWorld& w) { nameOf(w, "long", 4097); }, nullptr},
        {"name of 257 bytes", [](TrainWorld& w) { nameOf(w, std::string(257, 'x'), std::nullopt); },
         nullptr},
        {"name without terminator", [](TrainWorld& w) { nameOf(w, std::string(40, 'y'), 47); },
         [](TrainWorld& w) { w.space.writeValue<std::uint8_t>(catalogueNameHeap(w) + 40, 'z'); }},
        {"name on an invalid pointer", [](TrainWorld& w) { nameOf(w, std::string(40, 'y'), 47); },
         [](TrainWorld& w) {
             // Moves the stored name pointer 4 bytes into its own heap block.
             w.space.writeValue<std::uint64_t>(
                 w.catalogueSlotAddress(1) + gamemem::layout::catalogue_slot::name,
                 catalogueNameHeap(w) + 4);
         }},
        {"name heap unreadable", [](TrainWorld& w) { nameOf(w, std::string(40, 'y'), 47); },
         [](TrainWorld& w) { w.failReadAt(catalogueNameHeap(w)); }},
        {"catalogue table header broken", nullptr,
         [](TrainWorld& w) {
             // Setting the catalogue table header's shift field to 0 breaks the header.
             w.space.writeValue<std::int32_t>(
                 w.objects.networkTables + gamemem::layout::network_tables::trainCatalogueTable +
                     gamemem::layout::slot_table::shift,
                 0);
         }},
        {"catalogue header changes before the table's re-read", nullptr,
         [](TrainWorld& w) {
             tearTableHeader(
                 w, w.catalogueTable.pages[0],
                 w.objects.networkTables + gamemem::layout::network_tables::trainCatalogueTable);
         }},
        {"runtime header changes before the table's re-read", nullptr,
         [](TrainWorld& w) {
             tearTableHeader(
                 w, w.runtimeTable.pages[0],
                 w.objects.runtimeState + gamemem::layout::runtime_state::trainRuntimeTable);
         }},
        {"runtime page unreadable", nullptr,
         [](TrainWorld& w) { w.failReadAt(w.runtimeTable.pages[0]); }},
        {"standing train shows live on its re-read",
         [](TrainWorld& w) { w.runtime = {standingTrain(1)}; },
         [](TrainWorld& w) {
             // This change is tied to the first read of the runtime object. It makes a standing
             // train look live when the object is read again.
             w.changeAfterReadAt(w.runtimeObjectAddress(1), 1,
                                 w.runtimeObjectAddress(1) + obj::partPresence[2], {1});
         }},
        {"standing train re-read names another id",
         [](TrainWorld& w) { w.runtime = {standingTrain(1)}; },
         [](TrainWorld& w) {
             gamemem::Bytes other(8);
             // Stores the id of slot 2 at the start of the slot-1 object, so the re-read names
             // another train.
             gamemem::store(std::span<std::uint8_t>(other), 0, trainId(2));
             w.changeAfterReadAt(w.runtimeObjectAddress(1), 1, w.runtimeObjectAddress(1), other);
         }},
        {"standing train re-read fails", [](TrainWorld& w) { w.runtime = {standingTrain(1)}; },
         [](TrainWorld& w) { w.failReadAt(w.runtimeObjectAddress(1), 2); }},
        {"root moved before the step", nullptr, [](TrainWorld& w) { w.gameRoot.sideTable += 8; }},
        {"root moved by the end of the step", nullptr,
         [](TrainWorld& w) {
             const std::uint64_t rootPointer =
                 w.objects.moduleBase + gamemem::layout::module_image::rootObject;
             // This change is tied to a later read of the root pointer in the module image, so the
             // moved side table only shows by the end of the step.
             w.changeAfterReadAt(rootPointer, 3,
                                 w.objects.rootObject + gamemem::layout::root_object::sideTable,
                                 gamemem::Bytes(8, 0x40));
         }},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world;
        // Each case starts from a fresh world with catalogue slots 0 and 1 and a live train in
        // slot 1. A describe step can replace any of these.
        world.catalogue = {catalogueEntry(0), catalogueEntry(1)};
        world.runtime = {liveTrain(1)};
        std::vector<halvorne::RawTrain> trains{halvorne::RawTrain{}};
        EXPECT_FALSE(buildAndCapture(world, c.describe, c.afterBuild, trains));
        EXPECT_TRUE(trains.empty());
    }
}

TEST(CaptureTrains, AcceptsWhatLiesJustInsideTheBounds) {
    struct Case {
        std::string name;
        std::function<void(TrainWorld&)> describe;
    };
    const std::vector<Case> cases = {
        {"speed 10000", [](TrainWorld& w) { liveAtSpeed(w, 10000.0); }},
        {"speed -10000", [](TrainWorld& w) { liveAtSpeed(w, -10000.0); }},
        {"name of 256 bytes",
         [](TrainWorld& w) { nameOf(w, std::string(256, 'n'), std::nullopt); }},
        {"name capacity 4096", [](TrainWorld& w) { nameOf(w, "roomy", 4096); }},
        {"name of 15 bytes inline", [](TrainWorld& w) { nameOf(w, std::string(15, 's'), 15); }},
        {"name with an inner 0 byte",
         [](TrainWorld& w) { nameOf(w, std::string("ab\0cd", 5), std::nullopt); }},
        {"empty name", [](TrainWorld& w) { nameOf(w, "", std::nullopt); }},
    };
    // The catalogue name is read once: a change after that read neither fails the step nor
    // reaches the train.
    const WorldStep renameAfterRead = [](TrainWorld& w) {
        // The name is changed to 'Z' after the first read of the name's heap block. The expected
        // name is still the original.
        const std::uint64_t heap = catalogueNameHeap(w);
        w.changeAfterReadAt(heap, 1, heap, {'Z'});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrainWorld world;
        world.catalogue = {catalogueEntry(1)};
        world.runtime = {liveTrain(1)};
        c.describe(world);
        const gamemem::CatalogueSlot& entry = world.catalogue.back();
        // A name lies on the heap when its capacity is set to anything but 15, or, with no
        // capacity set, when it is longer than 15 bytes. So "roomy" at 4096 and the 256-byte name
        // get the rename step, while the 15-byte inline, inner-zero and empty names do not.
        const bool onHeap = entry.nameCapacity ? *entry.nameCapacity != 15 : entry.name.size() > 15;
        std::vector<halvorne::RawTrain> trains;
        ASSERT_TRUE(buildAndCapture(world, nullptr, onHeap ? renameAfterRead : nullptr, trains));
        ASSERT_EQ(trains.size(), 1u);
        // Comparing std::strings means the 5-byte name with an inner 0 must come back whole, not
        // cut at the 0.
        EXPECT_EQ(trains[0].name, world.catalogue[0].name);
        EXPECT_EQ(trains[0].speed, world.runtime[0].part2->speed);
    }
}

}  // namespace
}  // namespace train_test
