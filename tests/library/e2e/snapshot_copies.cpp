#include "snapshot_copies.h"

#include <functional>

namespace brannock::testing {

namespace {

// Asks for the count first, then copies into a buffer of exactly that size.
template <typename Record>
CopiedKind<Record> copyKind(const std::function<SdkStatus(Record*, uint32_t, uint32_t*)>& copy) {
    CopiedKind<Record> kind;
    uint32_t count = 0;
    kind.status = copy(nullptr, 0, &count);
    if (kind.status != SdkStatus_Ok && kind.status != SdkStatus_BufferTooSmall) return kind;
    kind.records.resize(count);
    kind.status = copy(kind.records.data(), count, &count);
    kind.records.resize(kind.status == SdkStatus_Ok ? count : 0);
    return kind;
}

template <typename Record>
CopiedKind<Record> copyKind(SdkStatus (*copy)(SnapshotHandle, Record*, uint32_t, uint32_t*),
                            SnapshotHandle snapshot) {
    return copyKind<Record>([&](Record* dst, uint32_t capacity, uint32_t* count) {
        return copy(snapshot, dst, capacity, count);
    });
}

template <typename Record>
CopiedKind<Record> copyTrainKind(
    SdkStatus (*copy)(SnapshotHandle, uint64_t, Record*, uint32_t, uint32_t*),
    SnapshotHandle snapshot, uint64_t train) {
    return copyKind<Record>([&](Record* dst, uint32_t capacity, uint32_t* count) {
        return copy(snapshot, train, dst, capacity, count);
    });
}

}  // namespace

SnapshotCopies copySnapshot(SnapshotHandle snapshot) {
    SnapshotCopies copies;
    copies.info.size = sizeof(SdkSnapshotInfo);
    QuarroInternal_GetSnapshotInfo(snapshot, &copies.info);
    copies.trains = copyKind(&QuarroInternal_CopyTrains, snapshot);
    copies.services = copyKind(&QuarroInternal_CopyTrainServices, snapshot);
    copies.details = copyKind(&QuarroInternal_CopyTrainDetails, snapshot);
    copies.tracks = copyKind(&QuarroInternal_CopyTracks, snapshot);
    copies.stations = copyKind(&QuarroInternal_CopyStations, snapshot);
    copies.platforms = copyKind(&QuarroInternal_CopyPlatforms, snapshot);
    copies.signals = copyKind(&QuarroInternal_CopySignals, snapshot);
    copies.nodes = copyKind(&QuarroInternal_CopyTrackNodes, snapshot);
    copies.signalStates = copyKind(&QuarroInternal_CopySignalStates, snapshot);
    copies.signalTextures = copyKind(&QuarroInternal_CopySignalTextures, snapshot);
    for (const SdkTrain& train : copies.trains.records) {
        copies.lineStops[train.id] =
            copyTrainKind(&QuarroInternal_CopyTrainLineStops, snapshot, train.id);
        copies.paths[train.id] = copyTrainKind(&QuarroInternal_CopyTrainPathTracks, snapshot, train.id);
    }
    copies.reservations = copyKind(&QuarroInternal_CopyTrackReservations, snapshot);
    copies.occupations = copyKind(&QuarroInternal_CopyTrackOccupations, snapshot);
    return copies;
}

}  // namespace brannock::testing
