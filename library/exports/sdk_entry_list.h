/*
 * Every entry point of HalvorneSDK, once: the one list that the export-name files, the
 * application's entry table and forwarders, and the test doubles are derived from. The public
 * header declares the same functions as plain C; a compile-time test checks that each entry
 * here has exactly the type declared there.
 *
 * X(name, result, parameters, arguments): the export is QuarroInternal_<name>; parameters
 * and arguments are parenthesised lists, so that a forwarder is `result name parameters
 * { return target arguments; }`.
 *
 * The build reads the names from this file too (cmake/SdkEntries.cmake): keep each entry on
 * a line of its own that starts with blanks and X(.
 */
#ifndef HALVORNE_SDK_ENTRY_LIST_H
#define HALVORNE_SDK_ENTRY_LIST_H

#include "HalvorneSDK.h"

/* The entries the application binds, in the order it resolves them. */
#define HALVORNE_SDK_APP_ENTRIES(X)                                                           \
    X(GetVersion, SdkStatus, (SdkVersion * version), (version))                               \
    X(GetSnapshotInfo, SdkStatus, (SnapshotHandle snapshot, SdkSnapshotInfo * info),          \
      (snapshot, info))                                                                       \
    X(CopyTrainServices, SdkStatus,                                                           \
      (SnapshotHandle snapshot, SdkTrainService * dst, uint32_t capacity, uint32_t * count),  \
      (snapshot, dst, capacity, count))                                                       \
    X(CopyTrainDetails, SdkStatus,                                                            \
      (SnapshotHandle snapshot, SdkTrainDetail * dst, uint32_t capacity, uint32_t * count),   \
      (snapshot, dst, capacity, count))                                                       \
    X(CopyPlatforms, SdkStatus,                                                               \
      (SnapshotHandle snapshot, SdkPlatform * dst, uint32_t capacity, uint32_t * count),      \
      (snapshot, dst, capacity, count))                                                       \
    X(CopyTrainLineStops, SdkStatus,                                                          \
      (SnapshotHandle snapshot, uint64_t trainId, SdkLineStop * dst, uint32_t capacity,       \
       uint32_t * count),                                                                     \
      (snapshot, trainId, dst, capacity, count))                                              \
    X(OpenProcess, SdkStatus, (uint32_t abi, uint32_t processId, SessionHandle * session),    \
      (abi, processId, session))                                                              \
    X(CloseSession, SdkStatus, (SessionHandle session), (session))                            \
    X(CaptureSnapshot, SdkStatus, (SessionHandle session, SnapshotHandle * snapshot),         \
      (session, snapshot))                                                                    \
    X(ReleaseSnapshot, SdkStatus, (SnapshotHandle snapshot), (snapshot))                      \
    X(CopyTrains, SdkStatus,                                                                  \
      (SnapshotHandle snapshot, SdkTrain * dst, uint32_t capacity, uint32_t * count),         \
      (snapshot, dst, capacity, count))                                                       \
    X(CopyTracks, SdkStatus,                                                                  \
      (SnapshotHandle snapshot, SdkTrack * dst, uint32_t capacity, uint32_t * count),         \
      (snapshot, dst, capacity, count))                                                       \
    X(CopyStations, SdkStatus,                                                                \
      (SnapshotHandle snapshot, SdkStation * dst, uint32_t capacity, uint32_t * count),       \
      (snapshot, dst, capacity, count))                                                       \
    X(CopySignals, SdkStatus,                                                                 \
      (SnapshotHandle snapshot, SdkSignal * dst, uint32_t capacity, uint32_t * count),        \
      (snapshot, dst, capacity, count))                                                       \
    X(CopySignalStates, SdkStatus,                                                            \
      (SnapshotHandle snapshot, SdkSignalState * dst, uint32_t capacity, uint32_t * count),   \
      (snapshot, dst, capacity, count))                                                       \
    X(CopySignalTextures, SdkStatus,                                                          \
      (SnapshotHandle snapshot, SdkSignalTexture * dst, uint32_t capacity, uint32_t * count), \
      (snapshot, dst, capacity, count))                                                       \
    X(CopyTrackNodes, SdkStatus,                                                              \
      (SnapshotHandle snapshot, SdkTrackNode * dst, uint32_t capacity, uint32_t * count),     \
      (snapshot, dst, capacity, count))                                                       \
    X(CopyTrainPathTracks, SdkStatus,                                                         \
      (SnapshotHandle snapshot, uint64_t trainId, SdkPathTrack * dst, uint32_t capacity,      \
       uint32_t * count),                                                                     \
      (snapshot, trainId, dst, capacity, count))                                              \
    X(CopyTrackReservations, SdkStatus,                                                       \
      (SnapshotHandle snapshot, SdkTrackSpan * dst, uint32_t capacity, uint32_t * count),     \
      (snapshot, dst, capacity, count))                                                       \
    X(CopyTrackOccupations, SdkStatus,                                                        \
      (SnapshotHandle snapshot, SdkTrackSpan * dst, uint32_t capacity, uint32_t * count),     \
      (snapshot, dst, capacity, count))                                                       \
    X(StatusString, const char*, (SdkStatus status), (status))

/* The entries the application never binds: executable identification and the in-process
 * diagnostics of a library loaded into a host. */
#define HALVORNE_SDK_IN_PROCESS_ENTRIES(X)                                                    \
    X(InspectBinary, SdkStatus, (const SdkPathChar* path, SdkBinaryInfo* info), (path, info)) \
    X(Bootstrap, SdkStatus, (void* reserved), (reserved))                                     \
    X(Initialize, SdkStatus, (uint32_t abi, uint32_t mode), (abi, mode))                      \
    X(GetHostInfo, SdkStatus, (SdkBinaryInfo * info), (info))                                 \
    X(Shutdown, SdkStatus, (void), ())

#define HALVORNE_SDK_ENTRIES(X) HALVORNE_SDK_APP_ENTRIES(X) HALVORNE_SDK_IN_PROCESS_ENTRIES(X)

#endif /* HALVORNE_SDK_ENTRY_LIST_H */
