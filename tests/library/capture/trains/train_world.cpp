/*
 * Implements the shared train world. build writes the described catalogue, runtime objects, lines,
 * clocks and value table into the fake space and locates the game root once, and capture then runs
 * the train step against that fixed root. The fault helpers work by read index: readIndexAt runs a
 * throwaway capture through a recording reader to learn where a given read falls, and
 * changeAfterReadAt and failReadAt schedule a change or a failure at that index. The index fits
 * the next capture only while that capture reads in the same order as the side run.
 */
#include "train_world.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "gamemem/address_space.h"

namespace train_test {

namespace {

// The space that reads are forwarded to, and the start address of each read in the order made.
struct RecordingContext {
    gamemem::FakeAddressSpace* space;
    std::vector<std::uint64_t> addresses;
};

// Has the shape of the reader callback captureTrains takes; the result and bytes come straight
// from the space, so the recorded run reads what an ordinary run would.
bool recordRead(void* context, std::uint64_t address, void* destination, std::uint64_t size) {
    auto* recording = static_cast<RecordingContext*>(context);
    recording->addresses.push_back(address);
    return recording->space->read(address, destination, size);
}

}  // namespace

// Fraction 0.25 and direction 1 make the motion position pass the decoder's position checks.
gamemem::TrainObject liveTrain(std::uint32_t slot) {
    gamemem::TrainObject train;
    train.id = trainId(slot);
    train.part2 = gamemem::TrainMotion{
        .position = {.track = trackId(1), .fraction = 0.25, .direction = 1}, .speed = 12.5};
    return train;
}

// Direction -1 is also accepted by the position checks.
gamemem::TrainObject standingTrain(std::uint32_t slot) {
    gamemem::TrainObject train;
    train.id = trainId(slot);
    train.part0 = gamemem::TrainPosition{.track = trackId(2), .fraction = 0.5, .direction = -1};
    return train;
}

gamemem::CatalogueSlot catalogueEntry(std::uint32_t slot, std::uint32_t catalogueMode) {
    return gamemem::CatalogueSlot{.id = trainId(slot),
                                  .name = "Train " + std::to_string(slot),
                                  .catalogueMode = catalogueMode};
}

void TrainWorld::build() {
    catalogueTable = gamemem::writeTrainCatalogue(space, objects, catalogue);
    runtimeTable = gamemem::writeTrainObjects(space, objects, runtime);
    lineTable = gamemem::writeLineTable(space, objects, lines);
    gamemem::writeClocks(space, objects, wallClock, gameClock);
    valueTable = gamemem::writeTrainValueTable(space, objects, values, valueBuckets);
    // The root is located last, once every table is in the space.
    gameRoot = root();
}

halvorne::GameRoot TrainWorld::root() {
    halvorne::GameRoot located;
    // EXPECT_TRUE marks the test failed but lets it go on with whatever was located.
    EXPECT_TRUE(halvorne::locateGameRoot(gamemem::readThroughAddressSpace, &space,
                                         objects.moduleBase, true, located));
    return located;
}

bool TrainWorld::capture(std::vector<halvorne::RawTrain>& trains) {
    return halvorne::captureTrains(gamemem::readThroughAddressSpace, &space, gameRoot, true,
                                   trains);
}

std::uint64_t TrainWorld::runtimeObjectAddress(std::uint32_t slot) const {
    return runtimeTable.slotAddress(slot);
}

std::uint64_t TrainWorld::catalogueSlotAddress(std::uint32_t slot) const {
    return catalogueTable.slotAddress(slot);
}

std::uint64_t TrainWorld::lineSlotAddress(std::uint32_t slot) const {
    return lineTable.slotAddress(slot);
}

std::uint64_t TrainWorld::readIndexAt(std::uint64_t address, int occurrence) {
    RecordingContext recording{.space = &space, .addresses = {}};
    std::vector<halvorne::RawTrain> ignored;
    // The output and result of this run are thrown away; only the order of reads matters.
    halvorne::captureTrains(recordRead, &recording, gameRoot, true, ignored);
    int seen = 0;
    for (std::size_t index = 0; index < recording.addresses.size(); ++index) {
        // The short-circuit counts only matching reads. Example: reads A, B, A with occurrence 2
        // match at index 2, which returns 3.
        if (recording.addresses[index] == address && ++seen == occurrence) {
            return index + 1;
        }
    }
    return 0;
}

void TrainWorld::changeAfterReadAt(std::uint64_t watched, int occurrence, std::uint64_t target,
                                   gamemem::Bytes bytes) {
    const std::uint64_t index = readIndexAt(watched, occurrence);
    // ASSERT_NE returns from this function, so nothing is scheduled when the read never happens.
    ASSERT_NE(index, 0u) << "the capture never reads there";
    space.changeAfterRead(index, target, std::move(bytes));
}

void TrainWorld::failReadAt(std::uint64_t watched, int occurrence) {
    const std::uint64_t index = readIndexAt(watched, occurrence);
    ASSERT_NE(index, 0u) << "the capture never reads there";
    space.failRead(index);
}

bool buildAndCapture(TrainWorld& world, const WorldStep& describe, const WorldStep& tear,
                     std::vector<halvorne::RawTrain>& trains) {
    if (describe) {
        describe(world);
    }
    world.build();
    if (tear) {
        tear(world);
    }
    return world.capture(trains);
}

const halvorne::RawTrain& trainOf(const std::vector<halvorne::RawTrain>& trains, std::uint64_t id) {
    for (const halvorne::RawTrain& train : trains) {
        if (train.id == id) {
            return train;
        }
    }
    ADD_FAILURE() << "no raw train with id " << std::hex << id;
    // ADD_FAILURE records the miss; the throw is needed because there is no train to return a
    // reference to, and gtest reports it as a failure of the running test.
    throw std::runtime_error("missing train");
}

}  // namespace train_test
