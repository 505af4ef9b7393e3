#include "snapshot_capture.h"

#include "record_fetch.h"

namespace quarro {

namespace {

// Releases the library's snapshot on every way out once the capture has handed one over.
class LibrarySnapshot {
public:
    LibrarySnapshot() = default;
    LibrarySnapshot(const LibrarySnapshot &) = delete;
    LibrarySnapshot &operator=(const LibrarySnapshot &) = delete;
    ~LibrarySnapshot()
    {
        if (handle != 0)
            QuarroInternal_ReleaseSnapshot(handle); // a failed release is of no use to report
    }

    SnapshotHandle handle = 0;
};

void fetchPlatforms(SnapshotHandle handle, Snapshot &snapshot)
{
    auto platforms = fetchRecords(&QuarroInternal_CopyPlatforms, handle, "CopyPlatforms");
    if (!platforms)
        throw Exception(SdkError{SdkStatus_DataUnavailable, "CopyPlatforms", "Platform catalog unavailable"});
    for (const SdkPlatform &platform : *platforms)
        snapshot.platformsByStation[platform.stationId].push_back(platform);
}

// Per train, line stops and then its path; a train the library does not know for a kind
// (status 8) simply gets no entry for that kind.
void fetchPerTrainRecords(SnapshotHandle handle, Snapshot &snapshot)
{
    for (const SdkTrain &train : snapshot.trainTable.records) {
        if (auto stops = fetchRecords(&QuarroInternal_CopyTrainLineStops, handle, train.id, "CopyTrainLineStops")) {
            auto &entry = snapshot.lineStopsByTrain[train.id];
            entry.insert(entry.end(), stops->begin(), stops->end());
        }
        if (auto path = fetchRecords(&QuarroInternal_CopyTrainPathTracks, handle, train.id, "CopyTrainPathTracks"))
            snapshot.pathsByTrain.try_emplace(train.id, std::move(*path));
    }
}

} // namespace

std::shared_ptr<const Snapshot> takeSnapshot(SessionHandle session)
{
    LibrarySnapshot library;
    checkStatus(QuarroInternal_CaptureSnapshot(session, &library.handle), "CaptureSnapshot");
    const SnapshotHandle handle = library.handle;

    auto snapshot = std::make_shared<Snapshot>();
    snapshot->info.size = sizeof(SdkSnapshotInfo);
    checkStatus(QuarroInternal_GetSnapshotInfo(handle, &snapshot->info), "GetSnapshotInfo");

    snapshot->trainTable = buildIdTable(&QuarroInternal_CopyTrains, handle, "CopyTrains");
    snapshot->serviceTable = buildIdTable(&QuarroInternal_CopyTrainServices, handle, "CopyTrainServices");
    snapshot->detailTable = buildIdTable(&QuarroInternal_CopyTrainDetails, handle, "CopyTrainDetails");
    snapshot->trackTable = buildIdTable(&QuarroInternal_CopyTracks, handle, "CopyTracks");
    snapshot->stationTable = buildIdTable(&QuarroInternal_CopyStations, handle, "CopyStations");
    fetchPlatforms(handle, *snapshot);
    snapshot->signalTable = buildIdTable(&QuarroInternal_CopySignals, handle, "CopySignals");
    snapshot->nodeTable = buildIdTable(&QuarroInternal_CopyTrackNodes, handle, "CopyTrackNodes");
    snapshot->signalStateTable = buildIdTable(&QuarroInternal_CopySignalStates, handle, "CopySignalStates");
    snapshot->signalTextureTable = buildIdTable(&QuarroInternal_CopySignalTextures, handle, "CopySignalTextures");
    fetchPerTrainRecords(handle, *snapshot);
    snapshot->reservations = fetchRecords(&QuarroInternal_CopyTrackReservations, handle, "CopyTrackReservations");
    snapshot->occupations = fetchRecords(&QuarroInternal_CopyTrackOccupations, handle, "CopyTrackOccupations");
    return snapshot;
}

} // namespace quarro
