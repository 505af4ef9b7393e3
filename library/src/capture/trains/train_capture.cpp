#include "capture/trains/train_capture.h"

#include "capture/trains/train_catalogue.h"
#include "capture/trains/train_lines.h"
#include "capture/trains/train_runtime.h"
#include "capture/trains/train_values.h"
#include "capture/trains/train_work.h"
#include "reading/slot_table.h"

namespace halvorne {

namespace {

bool readTrainTables(TrainCaptureWork& work) {
    auto catalogueHandler = [&](std::span<const std::uint8_t> slot, std::uint64_t slotAddress) {
        return addCatalogueTrain(work, slot, slotAddress);
    };
    auto runtimeHandler = [&](std::span<const std::uint8_t> object, std::uint64_t objectAddress) {
        return readTrainDetails(work, object, objectAddress);
    };
    return readSlotTable(work.read, work.context,
                         work.root.networkTables + train_layout::kTrainCatalogueTable,
                         train_layout::catalogue::kSlotSize, GameTag::Train, catalogueHandler) &&
           readSlotTable(work.read, work.context,
                         work.root.runtimeState + train_layout::kTrainRuntimeTable,
                         train_layout::runtime::kObjectSize, GameTag::Train, runtimeHandler);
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
    trains.reserve(work.trains.size());
    for (auto& entry : work.trains) {
        trains.push_back(std::move(entry.second));
    }
    return true;
}

}  // namespace

bool captureTrains(ReadCallback read, void* context, const GameRoot& root, bool enabled,
                   std::vector<RawTrain>& trains) {
    trains.clear();
    if (read == nullptr || !enabled) {
        return false;
    }
    try {
        TrainCaptureWork work;
        work.read = read;
        work.context = context;
        work.root = root;
        if (captureTrainsInto(work, trains)) {
            return true;
        }
    } catch (...) {
        // Anything thrown here (allocation included) means the trains could not be read.
    }
    trains.clear();
    return false;
}

}  // namespace halvorne
