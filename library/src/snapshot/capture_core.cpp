#include "snapshot/capture_core.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "capture/network/network_capture.h"
#include "capture/usage/occupation_capture.h"
#include "capture/usage/reservation_capture.h"
#include "capture/signals/signal_state_capture.h"
#include "capture/textures/texture_catalogue_capture.h"
#include "capture/trains/train_capture.h"
#include "reading/game_root.h"
#include "snapshot/capture_work_sets.h"
#include "snapshot/network_records.h"
#include "snapshot/record_text.h"
#include "snapshot/signal_records.h"
#include "snapshot/train_records.h"

namespace halvorne {
namespace {

constexpr std::uint32_t kHeaderTag = 3;

// A span list is kept only when every span names a train and a track this capture delivered.
bool keepDeliveredSpans(bool captured, const CaptureWorkSets& sets,
                        std::vector<SdkTrackSpan>& spans) {
    if (!captured) return false;
    // A train's spans mostly come one after another: the last train found is not looked for again.
    std::optional<std::uint64_t> lastTrain;
    for (const SdkTrackSpan& span : spans) {
        const bool trainDelivered = span.train == lastTrain || sets.hasTrain(span.train);
        lastTrain = span.train;
        if (!trainDelivered || !sets.hasTrack(span.track)) {
            spans.clear();
            return false;
        }
    }
    return true;
}

bool rootStillAt(const CaptureSource& source, const GameRoot& first) {
    GameRoot again;
    return locateGameRoot(source.read, source.context, source.moduleBase, true, again) &&
           again == first;
}

std::vector<SignalState> signalStates(const CaptureSource& source, const GameRoot& root) {
    std::vector<SignalState> pairs;
    if (!captureSignalStates(source.read, source.context, root, true, pairs)) return {};
    return statesBySignal(std::move(pairs));
}

std::int64_t wallClockMs() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 1000000;
}

SdkSnapshotInfo makeHeader(const CaptureSource& source, const CapturedSnapshot& snapshot) {
    SdkSnapshotInfo info{};
    info.size = sizeof(SdkSnapshotInfo);
    info.abi = HALVORNE_SDK_ABI;
    info.processId = source.processId;
    info.tag = kHeaderTag;
    info.capturedAtMs = wallClockMs();
    info.trainCount = static_cast<std::uint32_t>(snapshot.trains.size());
    info.trackCount = static_cast<std::uint32_t>(snapshot.tracks.size());
    info.stationCount = static_cast<std::uint32_t>(snapshot.stations.size());
    info.signalCount = static_cast<std::uint32_t>(snapshot.signals.size());
    copyRecordText(info.binarySha256, source.binarySha256);
    return info;
}

}  // namespace

SdkStatus captureSnapshotContents(const CaptureSource& source, CapturedSnapshot& snapshot) {
    GameRoot root;
    if (!locateGameRoot(source.read, source.context, source.moduleBase, true, root))
        return SdkStatus_DataUnavailable;

    std::vector<RawTrain> rawTrains;
    if (!captureTrainsWith(source.reader(), root, true, rawTrains))
        return SdkStatus_DataUnavailable;
    NetworkCapture network;
    if (!captureNetworkWith(source.reader(), root, true, network)) return SdkStatus_DataUnavailable;
    if (!rootStillAt(source, root)) return SdkStatus_DataUnavailable;

    const CaptureWorkSets sets(network, rawTrains);
    snapshot.reservationsCaptured = keepDeliveredSpans(
        captureReservationsWith(source.reader(), root, true, snapshot.reservations), sets,
        snapshot.reservations);
    snapshot.occupationsCaptured = keepDeliveredSpans(
        captureOccupationsWith(source.reader(), root, true, snapshot.occupations), sets,
        snapshot.occupations);
    if (!rootStillAt(source, root)) return SdkStatus_DataUnavailable;

    if (!buildTrainRecords(rawTrains, sets, snapshot)) return SdkStatus_DataUnavailable;
    snapshot.platforms = std::move(network.platforms);
    buildTrackRecords(network.tracks, snapshot.tracks);
    buildStationRecords(network.stations, snapshot.stations);

    TextureCatalogue catalogue;
    const bool catalogueUsable =
        captureTextureCatalogue(source.read, source.context, root, true, catalogue);
    buildSignalRecords(network.signals, signalStates(source, root),
                       catalogueUsable ? &catalogue : nullptr, source.gameDir, snapshot);
    if (!rootStillAt(source, root)) return SdkStatus_DataUnavailable;

    buildTrackNodes(network.tracks, snapshot.trackNodes);
    snapshot.info = makeHeader(source, snapshot);
    return SdkStatus_Ok;
}

}  // namespace halvorne
