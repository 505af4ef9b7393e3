/*
 * HalvorneSDK public interface, ABI generation 2.
 *
 * This header is the whole contract between the library and its callers: 26 plain C
 * functions, fixed-layout little-endian records, numeric statuses and opaque 64-bit
 * handles. No class, exception or allocation crosses the boundary. Every record layout
 * below is a binary format; the static checks at the end of the file pin each size
 * and field offset so that a change to any of them fails to compile.
 */
#ifndef HALVORNE_SDK_H
#define HALVORNE_SDK_H

#include <stddef.h>
#include <stdint.h>

#if !defined(_WIN32) && !defined(__cplusplus)
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The one export macro. Defined HALVORNE_SDK_EXPORTING when building a module that
 * exports these names (the library itself, or a caller that forwards them); callers
 * that bind the library at run time or link it normally need nothing. */
#if defined(HALVORNE_SDK_EXPORTING)
#if defined(_WIN32)
#define HALVORNE_SDK_API __declspec(dllexport)
#else
#define HALVORNE_SDK_API __attribute__((visibility("default")))
#endif
#else
#define HALVORNE_SDK_API
#endif

/* ------------------------------------------------------------------------------------
 * Statuses
 * ---------------------------------------------------------------------------------- */

/* Result of every export except QuarroInternal_StatusString. */
typedef uint32_t SdkStatus;

enum SdkStatusValue {
    SdkStatus_Ok = 0,
    SdkStatus_InvalidArgument = 1,
    SdkStatus_AccessFailed = 2,
    SdkStatus_InvalidBinary = 3,
    SdkStatus_AlreadyInitialized = 4,
    SdkStatus_HooksUnavailable = 5,
    SdkStatus_InternalError = 6,
    SdkStatus_UnsupportedBinary = 7,
    SdkStatus_DataUnavailable = 8,
    SdkStatus_InvalidHandle = 9,
    SdkStatus_BufferTooSmall = 10,
    SdkStatus_ProcessExited = 11,
    SdkStatus_ResourceLimit = 12
};

/* ------------------------------------------------------------------------------------
 * Handles and constants
 * ---------------------------------------------------------------------------------- */

/* Both kinds come from one counter that starts at 1 and never repeats; 0 is never valid. */
typedef uint64_t SessionHandle;
typedef uint64_t SnapshotHandle;

/* Element of a NUL-terminated UTF-16 path, the native wide character on Windows. */
#if defined(_WIN32)
typedef wchar_t SdkPathChar;
#else
typedef char16_t SdkPathChar;
#endif

#define HALVORNE_SDK_ABI 2u
#define HALVORNE_SDK_VERSION_MAJOR 0u
#define HALVORNE_SDK_VERSION_MINOR 7u
#define HALVORNE_SDK_VERSION_PATCH 0u

/* Top 16 bits of a game id name the kind of object; 0 as a whole id means none. */
enum SdkIdTag {
    SdkIdTag_Track = 1,
    SdkIdTag_Station = 2,
    SdkIdTag_Line = 4,
    SdkIdTag_Train = 5,
    SdkIdTag_DetailRef = 6,
    SdkIdTag_Signal = 8
};

enum SdkTrainFlag {
    SdkTrainFlag_LiveMotion = 1u << 0,
    SdkTrainFlag_Positioned = 1u << 1,
    SdkTrainFlag_SpeedAvailable = 1u << 2,
    SdkTrainFlag_SpeedDefaulted = 1u << 3
};

enum SdkTrainServiceFlag {
    SdkTrainServiceFlag_Decoded = 1u << 0,
    SdkTrainServiceFlag_GameClock = 1u << 1,
    SdkTrainServiceFlag_TrackAndStation = 1u << 2,
    SdkTrainServiceFlag_LineRefAndStopIndex = 1u << 3,
    SdkTrainServiceFlag_StopTrackAndPlace = 1u << 4,
    SdkTrainServiceFlag_TimeA = 1u << 5,
    SdkTrainServiceFlag_TimeB = 1u << 6,
    SdkTrainServiceFlag_TimeC = 1u << 7,
    SdkTrainServiceFlag_LineResolved = 1u << 8,
    SdkTrainServiceFlag_WallClock = 1u << 9
};

enum SdkTrainDetailFlag {
    SdkTrainDetailFlag_TableValueLookedUp = 1u << 0,
    SdkTrainDetailFlag_RefValid = 1u << 1
};

enum SdkPlatformFlag {
    SdkPlatformFlag_NameValid = 1u << 0
};

enum SignalKind {
    SignalKind_OneWay = 0,
    SignalKind_PlatformStop = 1,
    /* 2 has no name */
    SignalKind_Balise = 3,
    SignalKind_Path = 4,
    SignalKind_NoWay = 5,
    SignalKind_Marker = 6
};

enum SdkSignalStateFlag {
    SdkSignalStateFlag_KeysValid = 1u << 1,
    SdkSignalStateFlag_StateValid = 1u << 2
};

enum SdkSignalTextureFlag {
    SdkSignalTextureFlag_SetFound = 1u << 0,
    SdkSignalTextureFlag_FileExists = 1u << 1,
    SdkSignalTextureFlag_KindDefault = 1u << 2,
    SdkSignalTextureFlag_StateClamped = 1u << 3
};

enum SdkTextureSource {
    SdkTextureSource_Resources = 0,
    SdkTextureSource_Catalogue = 1,
    SdkTextureSource_Workshop = 2
};

/* ------------------------------------------------------------------------------------
 * Records. Text fields hold UTF-8 bytes, NUL-terminated and zero-padded to the end.
 * ---------------------------------------------------------------------------------- */

typedef struct SdkVersion {
    uint32_t size; /* set by the caller to sizeof(SdkVersion) */
    uint32_t abi;
    uint32_t major;
    uint32_t minor;
    uint32_t patch;
} SdkVersion;

typedef struct SdkBinaryInfo {
    uint32_t size; /* set by the caller to sizeof(SdkBinaryInfo) */
    uint32_t known;
    uint64_t fileSize;
    char sha256Hex[65];
    uint8_t reserved[7];
} SdkBinaryInfo;

typedef struct SdkSnapshotInfo {
    uint32_t size; /* set by the caller to sizeof(SdkSnapshotInfo) */
    uint32_t abi;
    uint32_t processId;
    uint32_t tag;
    int64_t capturedAtMs;
    uint32_t trainCount;
    uint32_t trackCount;
    uint32_t stationCount;
    uint32_t signalCount;
    char binarySha256[65];
    uint8_t reserved[7];
} SdkSnapshotInfo;

typedef struct SdkTrain {
    uint64_t id;
    uint64_t track;
    double speed;
    double fraction;
    int32_t direction;
    uint32_t flags; /* SdkTrainFlag */
    char name[264];
} SdkTrain;

typedef struct SdkTrainService {
    uint64_t train;
    uint32_t flags; /* SdkTrainServiceFlag */
    uint32_t presenceBits;
    uint32_t state;
    uint32_t activity;
    uint64_t track;
    uint64_t station;
    uint64_t lineRef;
    uint64_t stopTrack;
    uint64_t stopPlace;
    uint64_t gameClock;
    uint64_t timeA;
    uint64_t timeB;
    uint64_t timeC;
    uint64_t wallClock;
    double deltaA;
    double deltaB;
    double deltaC;
    int32_t stopIndex;
    int32_t lineKind;
    char lineName[264];
} SdkTrainService;

typedef struct SdkTrainDetail {
    uint64_t train;
    uint64_t ref;
    uint64_t refValue;
    uint32_t flags; /* SdkTrainDetailFlag */
    uint32_t tableValue;
    int32_t refIndex;
    uint32_t catalogueMode;
} SdkTrainDetail;

typedef struct SdkLineStop {
    uint64_t line;
    uint64_t track;
    uint64_t place;
    uint32_t index;
    uint32_t timesValid;
    int32_t startTime;
    int32_t endTime;
} SdkLineStop;

/* One element of QuarroInternal_CopyTrainPathTracks. */
typedef uint64_t SdkPathTrack;

typedef struct SdkTrack {
    uint64_t id;
    uint64_t stationId;
    double limit;
} SdkTrack;

typedef struct SdkTrackNode {
    uint64_t id;
    uint64_t linkA;
    uint64_t linkB;
    double x;
    double y;
} SdkTrackNode;

typedef struct SdkStation {
    uint64_t id;
    char name[264];
} SdkStation;

typedef struct SdkPlatform {
    uint64_t id;
    uint64_t stationId;
    uint32_t flags; /* SdkPlatformFlag */
    uint32_t reserved;
    char name[264];
} SdkPlatform;

typedef struct SdkSignal {
    uint64_t id;
    uint64_t track;
    double fraction;
    int32_t direction;
    uint32_t kind; /* SignalKind */
} SdkSignal;

typedef struct SdkSignalState {
    uint64_t signal;
    uint32_t flags; /* SdkSignalStateFlag */
    uint32_t reserved0;
    int32_t state;
    uint32_t reserved1;
    char textureSetKey[32];
    char stateKey[64];
} SdkSignalState;

typedef struct SdkSignalTexture {
    uint64_t signal;
    uint64_t textureSet;
    uint64_t entryValue;
    uint32_t flags; /* SdkSignalTextureFlag */
    int32_t stateIndex;
    uint32_t entryCount;
    uint32_t sourceKind; /* SdkTextureSource */
    char setName[128];
    char relPathA[256];
    char relPathB[512];
    char texturePath[1024];
} SdkSignalTexture;

/* A reservation or an occupation of part of a track by a train. */
typedef struct SdkTrackSpan {
    uint64_t train;
    uint64_t track;
    double begin;
    double end;
} SdkTrackSpan;

/* ------------------------------------------------------------------------------------
 * Exports
 * ---------------------------------------------------------------------------------- */

/* Version and status texts; no lock, no state. */
HALVORNE_SDK_API SdkStatus QuarroInternal_GetVersion(SdkVersion* version);
HALVORNE_SDK_API const char* QuarroInternal_StatusString(SdkStatus status);

/* Sessions and snapshots; serialised on the registry lock. */
HALVORNE_SDK_API SdkStatus QuarroInternal_OpenProcess(uint32_t abi, uint32_t processId, SessionHandle* session);
HALVORNE_SDK_API SdkStatus QuarroInternal_CloseSession(SessionHandle session);
HALVORNE_SDK_API SdkStatus QuarroInternal_CaptureSnapshot(SessionHandle session, SnapshotHandle* snapshot);
HALVORNE_SDK_API SdkStatus QuarroInternal_ReleaseSnapshot(SnapshotHandle snapshot);
HALVORNE_SDK_API SdkStatus QuarroInternal_GetSnapshotInfo(SnapshotHandle snapshot, SdkSnapshotInfo* info);

/* Copy-out: dst NULL with capacity 0 asks for the count; a capacity below the count
 * answers SdkStatus_BufferTooSmall with the count filled in and dst untouched. */
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrains(SnapshotHandle snapshot, SdkTrain* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainServices(SnapshotHandle snapshot, SdkTrainService* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainDetails(SnapshotHandle snapshot, SdkTrainDetail* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTracks(SnapshotHandle snapshot, SdkTrack* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyPlatforms(SnapshotHandle snapshot, SdkPlatform* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyStations(SnapshotHandle snapshot, SdkStation* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopySignals(SnapshotHandle snapshot, SdkSignal* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopySignalStates(SnapshotHandle snapshot, SdkSignalState* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopySignalTextures(SnapshotHandle snapshot, SdkSignalTexture* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrackNodes(SnapshotHandle snapshot, SdkTrackNode* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrackReservations(SnapshotHandle snapshot, SdkTrackSpan* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrackOccupations(SnapshotHandle snapshot, SdkTrackSpan* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainLineStops(SnapshotHandle snapshot, uint64_t trainId, SdkLineStop* dst, uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainPathTracks(SnapshotHandle snapshot, uint64_t trainId, SdkPathTrack* dst, uint32_t capacity, uint32_t* count);

/* Identification of an executable file; no lock. */
HALVORNE_SDK_API SdkStatus QuarroInternal_InspectBinary(const SdkPathChar* path, SdkBinaryInfo* info);

/* In-process diagnostics, for a library loaded into a host; serialised on the host lock. */
HALVORNE_SDK_API SdkStatus QuarroInternal_Bootstrap(void* reserved);
HALVORNE_SDK_API SdkStatus QuarroInternal_Initialize(uint32_t abi, uint32_t mode);
HALVORNE_SDK_API SdkStatus QuarroInternal_GetHostInfo(SdkBinaryInfo* info);
HALVORNE_SDK_API SdkStatus QuarroInternal_Shutdown(void);

/* ------------------------------------------------------------------------------------
 * Layout checks: every size and every field offset of ABI 2.
 * ---------------------------------------------------------------------------------- */

#if defined(__cplusplus)
#define HALVORNE_SDK_CHECK(cond, what) static_assert(cond, what)
#else
#define HALVORNE_SDK_CHECK(cond, what) _Static_assert(cond, what)
#endif
#define HALVORNE_SDK_SIZE(type, bytes) HALVORNE_SDK_CHECK(sizeof(type) == (bytes), #type " size")
#define HALVORNE_SDK_AT(type, field, at) HALVORNE_SDK_CHECK(offsetof(type, field) == (at), #type "." #field " offset")

HALVORNE_SDK_CHECK(sizeof(SdkPathChar) == 2, "paths are UTF-16");

HALVORNE_SDK_SIZE(SdkVersion, 20);
HALVORNE_SDK_AT(SdkVersion, size, 0);
HALVORNE_SDK_AT(SdkVersion, abi, 4);
HALVORNE_SDK_AT(SdkVersion, major, 8);
HALVORNE_SDK_AT(SdkVersion, minor, 12);
HALVORNE_SDK_AT(SdkVersion, patch, 16);

HALVORNE_SDK_SIZE(SdkBinaryInfo, 88);
HALVORNE_SDK_AT(SdkBinaryInfo, size, 0);
HALVORNE_SDK_AT(SdkBinaryInfo, known, 4);
HALVORNE_SDK_AT(SdkBinaryInfo, fileSize, 8);
HALVORNE_SDK_AT(SdkBinaryInfo, sha256Hex, 16);
HALVORNE_SDK_AT(SdkBinaryInfo, reserved, 81);

HALVORNE_SDK_SIZE(SdkSnapshotInfo, 112);
HALVORNE_SDK_AT(SdkSnapshotInfo, size, 0);
HALVORNE_SDK_AT(SdkSnapshotInfo, abi, 4);
HALVORNE_SDK_AT(SdkSnapshotInfo, processId, 8);
HALVORNE_SDK_AT(SdkSnapshotInfo, tag, 12);
HALVORNE_SDK_AT(SdkSnapshotInfo, capturedAtMs, 16);
HALVORNE_SDK_AT(SdkSnapshotInfo, trainCount, 24);
HALVORNE_SDK_AT(SdkSnapshotInfo, trackCount, 28);
HALVORNE_SDK_AT(SdkSnapshotInfo, stationCount, 32);
HALVORNE_SDK_AT(SdkSnapshotInfo, signalCount, 36);
HALVORNE_SDK_AT(SdkSnapshotInfo, binarySha256, 40);
HALVORNE_SDK_AT(SdkSnapshotInfo, reserved, 105);

HALVORNE_SDK_SIZE(SdkTrain, 304);
HALVORNE_SDK_AT(SdkTrain, id, 0);
HALVORNE_SDK_AT(SdkTrain, track, 8);
HALVORNE_SDK_AT(SdkTrain, speed, 16);
HALVORNE_SDK_AT(SdkTrain, fraction, 24);
HALVORNE_SDK_AT(SdkTrain, direction, 32);
HALVORNE_SDK_AT(SdkTrain, flags, 36);
HALVORNE_SDK_AT(SdkTrain, name, 40);

HALVORNE_SDK_SIZE(SdkTrainService, 400);
HALVORNE_SDK_AT(SdkTrainService, train, 0);
HALVORNE_SDK_AT(SdkTrainService, flags, 8);
HALVORNE_SDK_AT(SdkTrainService, presenceBits, 12);
HALVORNE_SDK_AT(SdkTrainService, state, 16);
HALVORNE_SDK_AT(SdkTrainService, activity, 20);
HALVORNE_SDK_AT(SdkTrainService, track, 24);
HALVORNE_SDK_AT(SdkTrainService, station, 32);
HALVORNE_SDK_AT(SdkTrainService, lineRef, 40);
HALVORNE_SDK_AT(SdkTrainService, stopTrack, 48);
HALVORNE_SDK_AT(SdkTrainService, stopPlace, 56);
HALVORNE_SDK_AT(SdkTrainService, gameClock, 64);
HALVORNE_SDK_AT(SdkTrainService, timeA, 72);
HALVORNE_SDK_AT(SdkTrainService, timeB, 80);
HALVORNE_SDK_AT(SdkTrainService, timeC, 88);
HALVORNE_SDK_AT(SdkTrainService, wallClock, 96);
HALVORNE_SDK_AT(SdkTrainService, deltaA, 104);
HALVORNE_SDK_AT(SdkTrainService, deltaB, 112);
HALVORNE_SDK_AT(SdkTrainService, deltaC, 120);
HALVORNE_SDK_AT(SdkTrainService, stopIndex, 128);
HALVORNE_SDK_AT(SdkTrainService, lineKind, 132);
HALVORNE_SDK_AT(SdkTrainService, lineName, 136);

HALVORNE_SDK_SIZE(SdkTrainDetail, 40);
HALVORNE_SDK_AT(SdkTrainDetail, train, 0);
HALVORNE_SDK_AT(SdkTrainDetail, ref, 8);
HALVORNE_SDK_AT(SdkTrainDetail, refValue, 16);
HALVORNE_SDK_AT(SdkTrainDetail, flags, 24);
HALVORNE_SDK_AT(SdkTrainDetail, tableValue, 28);
HALVORNE_SDK_AT(SdkTrainDetail, refIndex, 32);
HALVORNE_SDK_AT(SdkTrainDetail, catalogueMode, 36);

HALVORNE_SDK_SIZE(SdkLineStop, 40);
HALVORNE_SDK_AT(SdkLineStop, line, 0);
HALVORNE_SDK_AT(SdkLineStop, track, 8);
HALVORNE_SDK_AT(SdkLineStop, place, 16);
HALVORNE_SDK_AT(SdkLineStop, index, 24);
HALVORNE_SDK_AT(SdkLineStop, timesValid, 28);
HALVORNE_SDK_AT(SdkLineStop, startTime, 32);
HALVORNE_SDK_AT(SdkLineStop, endTime, 36);

HALVORNE_SDK_SIZE(SdkPathTrack, 8);

HALVORNE_SDK_SIZE(SdkTrack, 24);
HALVORNE_SDK_AT(SdkTrack, id, 0);
HALVORNE_SDK_AT(SdkTrack, stationId, 8);
HALVORNE_SDK_AT(SdkTrack, limit, 16);

HALVORNE_SDK_SIZE(SdkTrackNode, 40);
HALVORNE_SDK_AT(SdkTrackNode, id, 0);
HALVORNE_SDK_AT(SdkTrackNode, linkA, 8);
HALVORNE_SDK_AT(SdkTrackNode, linkB, 16);
HALVORNE_SDK_AT(SdkTrackNode, x, 24);
HALVORNE_SDK_AT(SdkTrackNode, y, 32);

HALVORNE_SDK_SIZE(SdkStation, 272);
HALVORNE_SDK_AT(SdkStation, id, 0);
HALVORNE_SDK_AT(SdkStation, name, 8);

HALVORNE_SDK_SIZE(SdkPlatform, 288);
HALVORNE_SDK_AT(SdkPlatform, id, 0);
HALVORNE_SDK_AT(SdkPlatform, stationId, 8);
HALVORNE_SDK_AT(SdkPlatform, flags, 16);
HALVORNE_SDK_AT(SdkPlatform, reserved, 20);
HALVORNE_SDK_AT(SdkPlatform, name, 24);

HALVORNE_SDK_SIZE(SdkSignal, 32);
HALVORNE_SDK_AT(SdkSignal, id, 0);
HALVORNE_SDK_AT(SdkSignal, track, 8);
HALVORNE_SDK_AT(SdkSignal, fraction, 16);
HALVORNE_SDK_AT(SdkSignal, direction, 24);
HALVORNE_SDK_AT(SdkSignal, kind, 28);

HALVORNE_SDK_SIZE(SdkSignalState, 120);
HALVORNE_SDK_AT(SdkSignalState, signal, 0);
HALVORNE_SDK_AT(SdkSignalState, flags, 8);
HALVORNE_SDK_AT(SdkSignalState, reserved0, 12);
HALVORNE_SDK_AT(SdkSignalState, state, 16);
HALVORNE_SDK_AT(SdkSignalState, reserved1, 20);
HALVORNE_SDK_AT(SdkSignalState, textureSetKey, 24);
HALVORNE_SDK_AT(SdkSignalState, stateKey, 56);

HALVORNE_SDK_SIZE(SdkSignalTexture, 1960);
HALVORNE_SDK_AT(SdkSignalTexture, signal, 0);
HALVORNE_SDK_AT(SdkSignalTexture, textureSet, 8);
HALVORNE_SDK_AT(SdkSignalTexture, entryValue, 16);
HALVORNE_SDK_AT(SdkSignalTexture, flags, 24);
HALVORNE_SDK_AT(SdkSignalTexture, stateIndex, 28);
HALVORNE_SDK_AT(SdkSignalTexture, entryCount, 32);
HALVORNE_SDK_AT(SdkSignalTexture, sourceKind, 36);
HALVORNE_SDK_AT(SdkSignalTexture, setName, 40);
HALVORNE_SDK_AT(SdkSignalTexture, relPathA, 168);
HALVORNE_SDK_AT(SdkSignalTexture, relPathB, 424);
HALVORNE_SDK_AT(SdkSignalTexture, texturePath, 936);

HALVORNE_SDK_SIZE(SdkTrackSpan, 32);
HALVORNE_SDK_AT(SdkTrackSpan, train, 0);
HALVORNE_SDK_AT(SdkTrackSpan, track, 8);
HALVORNE_SDK_AT(SdkTrackSpan, begin, 16);
HALVORNE_SDK_AT(SdkTrackSpan, end, 24);

#undef HALVORNE_SDK_AT
#undef HALVORNE_SDK_SIZE
#undef HALVORNE_SDK_CHECK

#ifdef __cplusplus
}
#endif

#endif /* HALVORNE_SDK_H */
