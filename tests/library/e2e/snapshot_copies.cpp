#include "snapshot_copies.h"

#include <functional>

namespace brannock::testing {

namespace {

// Asks for the count first, then copies into a buffer of exactly that size; the buffer keeps
// the storage of the kind's earlier copies.
template <typename Record>
void copyKind(const std::function<SdkStatus(Record*, uint32_t, uint32_t*)>& copy,
              CopiedKind<Record>& kind) {
    uint32_t count = 0;
    kind.status = copy(nullptr, 0, &count);
    if (kind.status != SdkStatus_Ok && kind.status != SdkStatus_BufferTooSmall) {
        kind.records.clear();
        return;
    }
    kind.records.resize(count);
    kind.status = copy(kind.records.data(), count, &count);
    kind.records.resize(kind.status == SdkStatus_Ok ? count : 0);
}

template <typename Record>
void copyKind(SdkStatus (*copy)(SnapshotHandle, Record*, uint32_t, uint32_t*),
              SnapshotHandle snapshot, CopiedKind<Record>& kind) {
    copyKind<Record>([&](Record* dst, uint32_t capacity,
                         uint32_t* count) { return copy(snapshot, dst, capacity, count); },
                     kind);
}

template <typename Record>
void copyTrainKind(SdkStatus (*copy)(SnapshotHandle, uint64_t, Record*, uint32_t, uint32_t*),
                   SnapshotHandle snapshot, uint64_t train, CopiedKind<Record>& kind) {
    copyKind<Record>([&](Record* dst, uint32_t capacity,
                         uint32_t* count) { return copy(snapshot, train, dst, capacity, count); },
                     kind);
}

// One kind per train of the snapshot; a train's list keeps the storage of its earlier copy, and
// trains of an earlier copy that this snapshot lacks are dropped.
template <typename Record>
void copyPerTrain(SdkStatus (*copy)(SnapshotHandle, uint64_t, Record*, uint32_t, uint32_t*),
                  SnapshotHandle snapshot, const std::vector<SdkTrain>& trains,
                  std::map<uint64_t, CopiedKind<Record>>& kinds) {
    std::map<uint64_t, CopiedKind<Record>> earlier = std::move(kinds);
    kinds.clear();
    for (const SdkTrain& train : trains) {
        auto kept = earlier.extract(train.id);
        CopiedKind<Record>& kind =
            kept ? kinds.insert(std::move(kept)).position->second : kinds[train.id];
        copyTrainKind(copy, snapshot, train.id, kind);
    }
}

}  // namespace

SnapshotCopies copySnapshot(SnapshotHandle snapshot) {
    SnapshotCopies copies;
    copySnapshotInto(snapshot, copies);
    return copies;
}

void copySnapshotInto(SnapshotHandle snapshot, SnapshotCopies& copies) {
    copies.info = SdkSnapshotInfo{};
    copies.info.size = sizeof(SdkSnapshotInfo);
    QuarroInternal_GetSnapshotInfo(snapshot, &copies.info);
    copyKind(&QuarroInternal_CopyTrains, snapshot, copies.trains);
    copyKind(&QuarroInternal_CopyTrainServices, snapshot, copies.services);
    copyKind(&QuarroInternal_CopyTrainDetails, snapshot, copies.details);
    copyKind(&QuarroInternal_CopyTracks, snapshot, copies.tracks);
    copyKind(&QuarroInternal_CopyStations, snapshot, copies.stations);
    copyKind(&QuarroInternal_CopyPlatforms, snapshot, copies.platforms);
    copyKind(&QuarroInternal_CopySignals, snapshot, copies.signals);
    copyKind(&QuarroInternal_CopyTrackNodes, snapshot, copies.nodes);
    copyKind(&QuarroInternal_CopySignalStates, snapshot, copies.signalStates);
    copyKind(&QuarroInternal_CopySignalTextures, snapshot, copies.signalTextures);
    copyPerTrain(&QuarroInternal_CopyTrainLineStops, snapshot, copies.trains.records,
                 copies.lineStops);
    copyPerTrain(&QuarroInternal_CopyTrainPathTracks, snapshot, copies.trains.records,
                 copies.paths);
    copyKind(&QuarroInternal_CopyTrackReservations, snapshot, copies.reservations);
    copyKind(&QuarroInternal_CopyTrackOccupations, snapshot, copies.occupations);
}

}  // namespace brannock::testing
