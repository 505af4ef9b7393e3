#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "HalvorneSDK.h"
#include "capture/trains/train_raw.h"
#include "registry/captured_snapshot.h"
#include "snapshot/capture_work_sets.h"

namespace halvorne {

// Fills the snapshot's train, service, detail, line-stop and path records from the train
// step's output, one train after the other. False when a positioned train stands on a track the
// network step did not deliver: then the trains and the network were not read from one consistent
// game state.
bool buildTrainRecords(const std::vector<RawTrain>& rawTrains, const CaptureWorkSets& sets,
                       CapturedSnapshot& snapshot);

// The pieces, for the tests of their rules.
SdkTrain makeTrainRecord(const RawTrain& train);
SdkTrainService completeService(const RawTrain& train, const CaptureWorkSets& sets);
// The train's stops with their places completed, or nothing when one stop contradicts the
// network.
std::optional<std::vector<SdkLineStop>> consistentLineStops(const RawTrain& train,
                                                            const CaptureWorkSets& sets);

}  // namespace halvorne
