/*
 * Runs the train step of a capture. The catalogue table creates one RawTrain per id, the runtime
 * table adds each object's details, and then train values, line copies and line resolution fill in
 * the rest. All steps share one TrainCaptureWork, which carries the reader, the game root and the
 * trains. The root is checked before the tables are read and again after the lines are resolved,
 * so a capture that spans a change of root is discarded. With a batch reader, runtime objects are
 * queued in TrainObjectsAhead instead of being read one at a time.
 */
#include "capture/trains/train_capture.h"

#include "capture/trains/train_catalogue.h"
#include "capture/trains/train_lines.h"
#include "capture/trains/train_read_ahead.h"
#include "capture/trains/train_runtime.h"
#include "capture/trains/train_values.h"
#include "capture/trains/train_work.h"
#include "reading/slot_table.h"

namespace halvorne {

namespace {

bool readRuntimeTable(TrainCaptureWork& work, const SlotHandler& handler) {
    return readSlotTable(work.read, work.context,
                         work.root.runtimeState + train_layout::kTrainRuntimeTable,
                         train_layout::train_object::kObjectSize, IdTag::Train, handler);
}

// With a batch read, the objects' further reads are made in batches of objects.
bool readRuntimeObjects(TrainCaptureWork& work) {
    // Without a batch read, each runtime object's details are read as soon as the table walk
    // reaches that object.
    if (work.readBatch == nullptr) {
        return readRuntimeTable(
            work, [&](std::span<const std::uint8_t> object, std::uint64_t objectAddress) {
                return readTrainDetails(work, object, objectAddress);
            });
    }
    TrainObjectsAhead ahead(work, work.reader());
    // finish() runs only after the whole table walk has succeeded, because && short-circuits, and
    // its result also decides the outcome.
    return readRuntimeTable(work,
                            [&](std::span<const std::uint8_t> object, std::uint64_t objectAddress) {
                                return ahead.add(object, objectAddress);
                            }) &&
           ahead.finish();
}

bool readTrainTables(TrainCaptureWork& work) {
    auto catalogueHandler = [&](std::span<const std::uint8_t> slot, std::uint64_t slotAddress) {
        return addCatalogueTrain(work, slot, slotAddress);
    };
    // The runtime table is read only when the catalogue table read succeeded, so a failed
    // catalogue stops the step before any runtime object is touched.
    return readSlotTable(work.read, work.context,
                         work.root.networkTables + train_layout::kTrainCatalogueTable,
                         train_layout::catalogue_slot::kSlotSize, IdTag::Train, catalogueHandler) &&
           readRuntimeObjects(work);
}

bool captureTrainsInto(TrainCaptureWork& work, std::vector<RawTrain>& trains) {
    if (!gameRootUnchanged(work.read, work.context, work.root) || !readTrainTables(work)) {
        return false;
    }
    applyTrainValues(work);
    collectLines(work);
    resolveTrainLines(work);
    if (!gameRootUnchanged(work.read, work.context, work.root)) {
        return false;
    }
    // The entries are moved out of the work, which is discarded once this returns.
    trains.reserve(work.trains.size());
    for (auto& entry : work.trains) {
        trains.push_back(std::move(entry.second));
    }
    return true;
}

}  // namespace

bool captureTrainsWith(const GameReader& reader, const GameRoot& root, bool enabled,
                       std::vector<RawTrain>& trains) {
    // trains is emptied first, so every false answer leaves it empty, including the null-reader
    // and disabled cases.
    trains.clear();
    if (reader.read == nullptr || !enabled) {
        return false;
    }
    try {
        TrainCaptureWork work;
        work.read = reader.read;
        work.readBatch = reader.readBatch;
        work.context = reader.context;
        work.offPlanReads = reader.offPlanReads;
        work.root = root;
        if (captureTrainsInto(work, trains)) {
            return true;
        }
    } catch (...) {
        // Anything thrown here (allocation included) means the trains could not be read.
    }
    // Reached after a failed step or an exception, either of which may have left trains half
    // filled.
    trains.clear();
    return false;
}

bool captureTrains(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                   std::vector<RawTrain>& trains) {
    // A null batch read makes every step take its one-object-at-a-time path.
    return captureTrainsWith(GameReader{read, nullptr, context}, root, enabled, trains);
}

}  // namespace halvorne
