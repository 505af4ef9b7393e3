// The application's only way into the library: functions under the library's own export
// names that pass every call unchanged to the entry point the binding resolved. The
// executable exports them, so they keep the library's names and C linkage.

#include "sdk_entry_table.h"

#include <HalvorneSDK.h>

#include <type_traits>

namespace {

template <typename Result, typename... Params>
Result forwardTo(quarro::SdkEntry entry, Result (*)(Params...), std::type_identity_t<Params>... args)
{
    const auto target = reinterpret_cast<Result (*)(Params...)>(
        quarro::sdkEntryTable()[static_cast<std::size_t>(entry)]);
    return target(args...);
}

} // namespace

using quarro::SdkEntry;

extern "C" {

SdkStatus QuarroInternal_GetVersion(SdkVersion *version)
{
    return forwardTo(SdkEntry::GetVersion, &QuarroInternal_GetVersion, version);
}

const char *QuarroInternal_StatusString(SdkStatus status)
{
    return forwardTo(SdkEntry::StatusString, &QuarroInternal_StatusString, status);
}

SdkStatus QuarroInternal_OpenProcess(uint32_t abi, uint32_t processId, SessionHandle *session)
{
    return forwardTo(SdkEntry::OpenProcess, &QuarroInternal_OpenProcess, abi, processId, session);
}

SdkStatus QuarroInternal_CloseSession(SessionHandle session)
{
    return forwardTo(SdkEntry::CloseSession, &QuarroInternal_CloseSession, session);
}

SdkStatus QuarroInternal_CaptureSnapshot(SessionHandle session, SnapshotHandle *snapshot)
{
    return forwardTo(SdkEntry::CaptureSnapshot, &QuarroInternal_CaptureSnapshot, session, snapshot);
}

SdkStatus QuarroInternal_ReleaseSnapshot(SnapshotHandle snapshot)
{
    return forwardTo(SdkEntry::ReleaseSnapshot, &QuarroInternal_ReleaseSnapshot, snapshot);
}

SdkStatus QuarroInternal_GetSnapshotInfo(SnapshotHandle snapshot, SdkSnapshotInfo *info)
{
    return forwardTo(SdkEntry::GetSnapshotInfo, &QuarroInternal_GetSnapshotInfo, snapshot, info);
}

SdkStatus QuarroInternal_CopyTrains(SnapshotHandle snapshot, SdkTrain *dst, uint32_t capacity, uint32_t *count)
{
    return forwardTo(SdkEntry::CopyTrains, &QuarroInternal_CopyTrains, snapshot, dst, capacity, count);
}

SdkStatus QuarroInternal_CopyTrainServices(SnapshotHandle snapshot, SdkTrainService *dst, uint32_t capacity,
                                           uint32_t *count)
{
    return forwardTo(SdkEntry::CopyTrainServices, &QuarroInternal_CopyTrainServices, snapshot, dst, capacity,
                     count);
}

SdkStatus QuarroInternal_CopyTrainDetails(SnapshotHandle snapshot, SdkTrainDetail *dst, uint32_t capacity,
                                          uint32_t *count)
{
    return forwardTo(SdkEntry::CopyTrainDetails, &QuarroInternal_CopyTrainDetails, snapshot, dst, capacity, count);
}

SdkStatus QuarroInternal_CopyTracks(SnapshotHandle snapshot, SdkTrack *dst, uint32_t capacity, uint32_t *count)
{
    return forwardTo(SdkEntry::CopyTracks, &QuarroInternal_CopyTracks, snapshot, dst, capacity, count);
}

SdkStatus QuarroInternal_CopyPlatforms(SnapshotHandle snapshot, SdkPlatform *dst, uint32_t capacity,
                                       uint32_t *count)
{
    return forwardTo(SdkEntry::CopyPlatforms, &QuarroInternal_CopyPlatforms, snapshot, dst, capacity, count);
}

SdkStatus QuarroInternal_CopyStations(SnapshotHandle snapshot, SdkStation *dst, uint32_t capacity, uint32_t *count)
{
    return forwardTo(SdkEntry::CopyStations, &QuarroInternal_CopyStations, snapshot, dst, capacity, count);
}

SdkStatus QuarroInternal_CopySignals(SnapshotHandle snapshot, SdkSignal *dst, uint32_t capacity, uint32_t *count)
{
    return forwardTo(SdkEntry::CopySignals, &QuarroInternal_CopySignals, snapshot, dst, capacity, count);
}

SdkStatus QuarroInternal_CopySignalStates(SnapshotHandle snapshot, SdkSignalState *dst, uint32_t capacity,
                                          uint32_t *count)
{
    return forwardTo(SdkEntry::CopySignalStates, &QuarroInternal_CopySignalStates, snapshot, dst, capacity, count);
}

SdkStatus QuarroInternal_CopySignalTextures(SnapshotHandle snapshot, SdkSignalTexture *dst, uint32_t capacity,
                                            uint32_t *count)
{
    return forwardTo(SdkEntry::CopySignalTextures, &QuarroInternal_CopySignalTextures, snapshot, dst, capacity,
                     count);
}

SdkStatus QuarroInternal_CopyTrackNodes(SnapshotHandle snapshot, SdkTrackNode *dst, uint32_t capacity,
                                        uint32_t *count)
{
    return forwardTo(SdkEntry::CopyTrackNodes, &QuarroInternal_CopyTrackNodes, snapshot, dst, capacity, count);
}

SdkStatus QuarroInternal_CopyTrackReservations(SnapshotHandle snapshot, SdkTrackSpan *dst, uint32_t capacity,
                                               uint32_t *count)
{
    return forwardTo(SdkEntry::CopyTrackReservations, &QuarroInternal_CopyTrackReservations, snapshot, dst,
                     capacity, count);
}

SdkStatus QuarroInternal_CopyTrackOccupations(SnapshotHandle snapshot, SdkTrackSpan *dst, uint32_t capacity,
                                              uint32_t *count)
{
    return forwardTo(SdkEntry::CopyTrackOccupations, &QuarroInternal_CopyTrackOccupations, snapshot, dst, capacity,
                     count);
}

SdkStatus QuarroInternal_CopyTrainLineStops(SnapshotHandle snapshot, uint64_t trainId, SdkLineStop *dst,
                                            uint32_t capacity, uint32_t *count)
{
    return forwardTo(SdkEntry::CopyTrainLineStops, &QuarroInternal_CopyTrainLineStops, snapshot, trainId, dst,
                     capacity, count);
}

SdkStatus QuarroInternal_CopyTrainPathTracks(SnapshotHandle snapshot, uint64_t trainId, SdkPathTrack *dst,
                                             uint32_t capacity, uint32_t *count)
{
    return forwardTo(SdkEntry::CopyTrainPathTracks, &QuarroInternal_CopyTrainPathTracks, snapshot, trainId, dst,
                     capacity, count);
}

} // extern "C"
