#include "pipeline/snapshot_capture.h"

#include "pipeline/record_fetch.h"

namespace quarro {

namespace {

// Releases the library's snapshot on every way out once the capture has handed one over.
class LibrarySnapshot {
public:
    LibrarySnapshot() = default;
    LibrarySnapshot(const LibrarySnapshot&) = delete;
    LibrarySnapshot& operator=(const LibrarySnapshot&) = delete;
    ~LibrarySnapshot() {
        if (handle != 0)
            QuarroInternal_ReleaseSnapshot(handle);  // a failed release is of no use to report
    }

    SnapshotHandle handle = 0;
};

void fetchPlatforms(SnapshotHandle handle, Snapshot& snapshot) {
    auto platforms = fetchRecords(&QuarroInternal_CopyPlatforms, handle, "CopyPlatforms");
    if (!platforms)
        throw Exception(
            SdkError{SdkStatus_DataUnavailable, "CopyPlatforms", "Platform catalog unavailable"});
    for (const SdkPlatform& platform : *platforms)
        snapshot.platformsByStation[platform.stationId].push_back(platform);
}

// Per train, line stops and then its path; a train the library does not know for a kind
// (status 8) simply gets no entry for that kind.
void fetchPerTrainRecords(SnapshotHandle handle, Snapshot& snapshot) {
    for (const SdkTrain& train : snapshot.trainTable.records) {
        if (auto stops = fetchRecords(&QuarroInternal_CopyTrainLineStops, handle, train.id,
                                      "CopyTrainLineStops")) {
            auto& entry = snapshot.lineStopsByTrain[train.id];
            entry.insert(entry.end(), stops->begin(), stops->end());
        }
        if (auto path = fetchRecords(&QuarroInternal_CopyTrainPathTracks, handle, train.id,
                                     "CopyTrainPathTracks"))
            snapshot.pathsByTrain.try_emplace(train.id, std::move(*path));
    }
}

// A snapshot that, once released, leaves the storage of its record tables to `spares`.
std::shared_ptr<Snapshot> emptySnapshot(const std::shared_ptr<RecordSpares>& spares) {
    if (!spares) return std::make_shared<Snapshot>();
    return std::shared_ptr<Snapshot>(new Snapshot, [spares](Snapshot* released) {
        spares->keep(*released);
        delete released;
    });
}

}  // namespace

std::shared_ptr<const Snapshot> takeSnapshot(SessionHandle session,
                                             const std::shared_ptr<RecordSpares>& spares) {
    LibrarySnapshot library;
    checkStatus(QuarroInternal_CaptureSnapshot(session, &library.handle), "CaptureSnapshot");
    const SnapshotHandle handle = library.handle;

    const std::shared_ptr<Snapshot> snapshot = emptySnapshot(spares);
    snapshot->info.size = sizeof(SdkSnapshotInfo);
    checkStatus(QuarroInternal_GetSnapshotInfo(handle, &snapshot->info), "GetSnapshotInfo");

    snapshot->trainTable =
        buildIdTable(&QuarroInternal_CopyTrains, handle, "CopyTrains", spares.get());
    snapshot->serviceTable =
        buildIdTable(&QuarroInternal_CopyTrainServices, handle, "CopyTrainServices", spares.get());
    snapshot->detailTable =
        buildIdTable(&QuarroInternal_CopyTrainDetails, handle, "CopyTrainDetails", spares.get());
    snapshot->trackTable =
        buildIdTable(&QuarroInternal_CopyTracks, handle, "CopyTracks", spares.get());
    snapshot->stationTable =
        buildIdTable(&QuarroInternal_CopyStations, handle, "CopyStations", spares.get());
    fetchPlatforms(handle, *snapshot);
    snapshot->signalTable =
        buildIdTable(&QuarroInternal_CopySignals, handle, "CopySignals", spares.get());
    snapshot->nodeTable =
        buildIdTable(&QuarroInternal_CopyTrackNodes, handle, "CopyTrackNodes", spares.get());
    snapshot->signalStateTable =
        buildIdTable(&QuarroInternal_CopySignalStates, handle, "CopySignalStates", spares.get());
    snapshot->signalTextureTable = buildIdTable(&QuarroInternal_CopySignalTextures, handle,
                                                "CopySignalTextures", spares.get());
    fetchPerTrainRecords(handle, *snapshot);
    snapshot->reservations =
        fetchRecords(&QuarroInternal_CopyTrackReservations, handle, "CopyTrackReservations");
    snapshot->occupations =
        fetchRecords(&QuarroInternal_CopyTrackOccupations, handle, "CopyTrackOccupations");
    return snapshot;
}

}  // namespace quarro
