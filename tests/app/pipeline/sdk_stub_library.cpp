// A stand-in for the SDK library, built in several variants that differ in the version they
// report and in the entry points they export, to exercise the binding's checks.

#include <HalvorneSDK.h>

#ifndef STUB_STATUS
#define STUB_STATUS 0
#endif

extern "C" {

SdkStatus QuarroInternal_GetVersion(SdkVersion *version)
{
#if STUB_FILLS_VERSION
    version->abi = STUB_ABI;
    version->major = STUB_MAJOR;
    version->minor = STUB_MINOR;
    version->patch = STUB_PATCH;
#else
    (void)version;
#endif
    return STUB_STATUS;
}

#ifndef STUB_WITHOUT_LINE_STOPS_AND_STATUS_TEXT
const char *QuarroInternal_StatusString(SdkStatus status)
{
    return status == SdkStatus_Ok ? "stub OK" : "stub failure";
}

SdkStatus QuarroInternal_CopyTrainLineStops(SnapshotHandle, uint64_t, SdkLineStop *, uint32_t, uint32_t *count)
{
    *count = 0;
    return SdkStatus_Ok;
}
#endif

SdkStatus QuarroInternal_OpenProcess(uint32_t, uint32_t processId, SessionHandle *session)
{
    *session = processId;
    return SdkStatus_Ok;
}

SdkStatus QuarroInternal_CloseSession(SessionHandle)
{
    return SdkStatus_Ok;
}

SdkStatus QuarroInternal_CaptureSnapshot(SessionHandle session, SnapshotHandle *snapshot)
{
    *snapshot = session + 1;
    return SdkStatus_Ok;
}

SdkStatus QuarroInternal_ReleaseSnapshot(SnapshotHandle)
{
    return SdkStatus_Ok;
}

SdkStatus QuarroInternal_GetSnapshotInfo(SnapshotHandle, SdkSnapshotInfo *)
{
    return SdkStatus_Ok;
}

#define STUB_EMPTY_COPY(name, Record)                                                                        \
    SdkStatus name(SnapshotHandle, Record *, uint32_t, uint32_t *count)                                      \
    {                                                                                                        \
        *count = 0;                                                                                          \
        return SdkStatus_Ok;                                                                                 \
    }

STUB_EMPTY_COPY(QuarroInternal_CopyTrains, SdkTrain)
STUB_EMPTY_COPY(QuarroInternal_CopyTrainServices, SdkTrainService)
STUB_EMPTY_COPY(QuarroInternal_CopyTrainDetails, SdkTrainDetail)
STUB_EMPTY_COPY(QuarroInternal_CopyTracks, SdkTrack)
STUB_EMPTY_COPY(QuarroInternal_CopyPlatforms, SdkPlatform)
STUB_EMPTY_COPY(QuarroInternal_CopyStations, SdkStation)
STUB_EMPTY_COPY(QuarroInternal_CopySignals, SdkSignal)
STUB_EMPTY_COPY(QuarroInternal_CopySignalStates, SdkSignalState)
STUB_EMPTY_COPY(QuarroInternal_CopySignalTextures, SdkSignalTexture)
STUB_EMPTY_COPY(QuarroInternal_CopyTrackNodes, SdkTrackNode)
STUB_EMPTY_COPY(QuarroInternal_CopyTrackReservations, SdkTrackSpan)
STUB_EMPTY_COPY(QuarroInternal_CopyTrackOccupations, SdkTrackSpan)

SdkStatus QuarroInternal_CopyTrainPathTracks(SnapshotHandle, uint64_t, SdkPathTrack *, uint32_t, uint32_t *count)
{
    *count = 0;
    return SdkStatus_Ok;
}

#ifndef STUB_WITHOUT_IN_PROCESS
SdkStatus QuarroInternal_InspectBinary(const SdkPathChar *, SdkBinaryInfo *)
{
    return SdkStatus_Ok;
}

SdkStatus QuarroInternal_Bootstrap(void *)
{
    return SdkStatus_Ok;
}

SdkStatus QuarroInternal_Initialize(uint32_t, uint32_t)
{
    return SdkStatus_Ok;
}

SdkStatus QuarroInternal_GetHostInfo(SdkBinaryInfo *)
{
    return SdkStatus_Ok;
}

SdkStatus QuarroInternal_Shutdown(void)
{
    return SdkStatus_Ok;
}
#endif

} // extern "C"
