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

/* Each value's text is what QuarroInternal_StatusString returns for it; any other value reads
 * "Unknown status". */
enum SdkStatusValue {
    /* "OK": success. */
    SdkStatus_Ok = 0,
    /* "Invalid argument or ABI version": a required pointer is NULL, a record's size field is
     * not its ABI 2 size, a buffer is NULL with a non-zero capacity, an ABI argument is not 2,
     * or an in-process argument is out of range. */
    SdkStatus_InvalidArgument = 1,
    /* "Process or file access failed": the game process or its image name could not be
     * opened or queried, the module snapshot failed, or a file could not be opened, sized or
     * read. */
    SdkStatus_AccessFailed = 2,
    /* "Invalid binary": the executable is not a PE32+ image for x86-64. */
    SdkStatus_InvalidBinary = 3,
    /* "Already initialized": in-process diagnostics only. */
    SdkStatus_AlreadyInitialized = 4,
    /* "Hooks unavailable": in-process diagnostics only. */
    SdkStatus_HooksUnavailable = 5,
    /* "Internal error": an allocation failure or other exception while opening a session or
     * building a capture's records, a hashing failure, or a failure of the hooking kit. */
    SdkStatus_InternalError = 6,
    /* "Unsupported game binary": the game's executable is not the one supported build. */
    SdkStatus_UnsupportedBinary = 7,
    /* "Game data unavailable or changed; retry later": the game could not be read
     * consistently, or a copy asks for a kind the snapshot did not capture or for a train
     * that has no entry of that kind. */
    SdkStatus_DataUnavailable = 8,
    /* "Invalid or released handle": the session or snapshot handle is not (or no longer)
     * registered. */
    SdkStatus_InvalidHandle = 9,
    /* "Buffer too small": the caller's capacity is smaller than the number of records. */
    SdkStatus_BufferTooSmall = 10,
    /* "Process exited; open a new session": the game process has ended and the session is
     * useless. */
    SdkStatus_ProcessExited = 11,
    /* "Resource limit; release handles": more than 8 sessions or 16 snapshots would be open,
     * or the handle counter is exhausted. */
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
    SdkIdTag_DetailRef = 6, /* the object a train's detail part refers to; not read further */
    SdkIdTag_Signal = 8
};

enum SdkTrainFlag {
    SdkTrainFlag_LiveMotion = 1u << 0,     /* the train's live-motion data is present */
    SdkTrainFlag_Positioned = 1u << 1,     /* track, fraction and direction are valid */
    SdkTrainFlag_SpeedAvailable = 1u << 2, /* speed is valid */
    /* speed known, not from live motion (only with SpeedAvailable) */
    SdkTrainFlag_SpeedDefaulted = 1u << 3
};

/* Which fields of an SdkTrainService are valid. */
enum SdkTrainServiceFlag {
    SdkTrainServiceFlag_Decoded = 1u << 0,             /* the train object was decoded */
    SdkTrainServiceFlag_GameClock = 1u << 1,           /* gameClock */
    SdkTrainServiceFlag_TrackAndStation = 1u << 2,     /* track and station */
    SdkTrainServiceFlag_LineRefAndStopIndex = 1u << 3, /* lineRef and stopIndex */
    SdkTrainServiceFlag_StopTrackAndPlace = 1u << 4,   /* stopTrack and stopPlace */
    SdkTrainServiceFlag_TimeA = 1u << 5,               /* timeA and deltaA */
    SdkTrainServiceFlag_TimeB = 1u << 6,               /* timeB and deltaB */
    SdkTrainServiceFlag_TimeC = 1u << 7,               /* timeC and deltaC */
    SdkTrainServiceFlag_LineResolved = 1u << 8, /* the line was resolved: lineKind, lineName */
    SdkTrainServiceFlag_WallClock = 1u << 9     /* wallClock */
};

enum SdkTrainDetailFlag {
    SdkTrainDetailFlag_TableValueLookedUp = 1u << 0, /* tableValue was looked up */
    SdkTrainDetailFlag_RefValid = 1u << 1            /* ref, refValue and refIndex are valid */
};

enum SdkPlatformFlag {
    SdkPlatformFlag_NameValid = 1u << 0 /* name is valid; without it name is empty */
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

/* Both bits are set when the game gave a state, neither otherwise. */
enum SdkSignalStateFlag {
    SdkSignalStateFlag_KeysValid = 1u << 1, /* textureSetKey and stateKey are valid */
    SdkSignalStateFlag_StateValid = 1u << 2 /* state is valid */
};

enum SdkSignalTextureFlag {
    SdkSignalTextureFlag_SetFound = 1u << 0,   /* a texture set was found */
    SdkSignalTextureFlag_FileExists = 1u << 1, /* texturePath holds an existing file */
    /* the set came from the signal kind's default, not its id */
    SdkSignalTextureFlag_KindDefault = 1u << 2,
    SdkSignalTextureFlag_StateClamped = 1u << 3 /* the state was clamped to choose the entry */
};

/* Where a texture file lies. */
enum SdkTextureSource {
    SdkTextureSource_Resources = 0, /* the game's resources folder */
    SdkTextureSource_Catalogue = 1, /* the catalogue folder */
    SdkTextureSource_Workshop = 2   /* a workshop item folder */
};

/* ------------------------------------------------------------------------------------
 * Records. Little-endian, naturally aligned, every offset fixed (checked at the end). Text
 * fields hold the game's bytes unchanged (UTF-8), NUL-terminated and zero-padded to the end
 * of the field. Ids are game ids (SdkIdTag); 0 always means none. Fields whose meaning in the
 * game is not known are copied as read, and the library guarantees nothing more about them.
 * ---------------------------------------------------------------------------------- */

/* Written by QuarroInternal_GetVersion. */
typedef struct SdkVersion {
    uint32_t size;  /* set by the caller to sizeof(SdkVersion), 20, before the call */
    uint32_t abi;   /* interface generation: HALVORNE_SDK_ABI */
    uint32_t major; /* HALVORNE_SDK_VERSION_MAJOR */
    uint32_t minor; /* HALVORNE_SDK_VERSION_MINOR */
    uint32_t patch; /* HALVORNE_SDK_VERSION_PATCH */
} SdkVersion;

/* Identification of an executable file; all zero but size after a failure. */
typedef struct SdkBinaryInfo {
    uint32_t size;       /* sizeof(SdkBinaryInfo), 88; set by the caller where it is an input */
    uint32_t known;      /* 1 when the file is the supported game build, else 0 */
    uint64_t fileSize;   /* bytes hashed: the file's size */
    char sha256Hex[65];  /* SHA-256 of the whole file, 64 upper-case hexadecimal digits */
    uint8_t reserved[7]; /* zero */
} SdkBinaryInfo;

/* The header of a snapshot, written by QuarroInternal_GetSnapshotInfo. */
typedef struct SdkSnapshotInfo {
    uint32_t size;         /* set by the caller to sizeof(SdkSnapshotInfo), 112, before the call */
    uint32_t abi;          /* HALVORNE_SDK_ABI */
    uint32_t processId;    /* id of the captured game process */
    uint32_t tag;          /* always 3; no further meaning */
    int64_t capturedAtMs;  /* wall-clock time of the capture, milliseconds since the Unix epoch */
    uint32_t trainCount;   /* number of SdkTrain records */
    uint32_t trackCount;   /* number of SdkTrack records */
    uint32_t stationCount; /* number of SdkStation records */
    uint32_t signalCount;  /* number of SdkSignal records */
    char binarySha256[65]; /* sha256Hex of the session's game executable */
    uint8_t reserved[7];   /* zero */
} SdkSnapshotInfo;

/* One per game train, in ascending id. */
typedef struct SdkTrain {
    uint64_t id;       /* train id (tag 5) */
    uint64_t track;    /* track id (tag 1) the train stands on; 0 unless positioned */
    double speed;      /* metres per second; 0 unless speed is available */
    double fraction;   /* position along the track, 0 to 1; 0 unless positioned */
    int32_t direction; /* +1 or -1 along the track; 0 unless positioned */
    uint32_t flags;    /* SdkTrainFlag; other bits 0 */
    char name[264];    /* the train's name, at most 256 bytes */
} SdkTrain;

/* The service state of one train, in the order of SdkTrain; flags say which fields hold. */
typedef struct SdkTrainService {
    uint64_t train; /* train id (tag 5) */
    uint32_t flags; /* SdkTrainServiceFlag; other bits 0 */
    /* bits 0 to 10: which of the train object's eleven optional parts are present */
    uint32_t presenceBits;
    /* derived train state, 1 to 9. States 2 and 4 are kept only while the train stands at the
     * station of its current stop (StopTrackAndPlace set, station non-zero and equal to
     * stopPlace); otherwise they are reported as 3. */
    uint32_t state;
    uint32_t activity;  /* derived train activity, 1 to 10, or 0 for none */
    uint64_t track;     /* track id (tag 1) of the service position; 0 unless TrackAndStation */
    uint64_t station;   /* station id of that track; 0 when the track has none */
    uint64_t lineRef;   /* line id (tag 4) the train serves; valid with LineRefAndStopIndex */
    uint64_t stopTrack; /* track id of the current stop; 0 unless StopTrackAndPlace */
    uint64_t stopPlace; /* station id (tag 2) of the current stop; 0 unless StopTrackAndPlace */
    uint64_t gameClock; /* the game clock times 10000; valid with GameClock */
    uint64_t timeA;     /* a game time in gameClock units, 1 to 10^17 - 1; valid with TimeA */
    uint64_t timeB;     /* as timeA; valid with TimeB */
    uint64_t timeC;     /* as timeA; valid with TimeC */
    uint64_t wallClock; /* the game's wall clock in Unix seconds; valid with WallClock */
    double deltaA;      /* (timeA - gameClock) / 10^6, may be negative; with GameClock and TimeA */
    double deltaB;      /* max(0, (timeB - gameClock) / 10^6); with GameClock and TimeB */
    double deltaC;      /* max(0, (timeC - gameClock) / 10^6); with GameClock and TimeC */
    /* index of the current stop in the line's stop list, -1 none; 0 unless Decoded */
    int32_t stopIndex;
    int32_t lineKind;   /* kind 0 to 2 of the resolved line, -1 none; 0 unless Decoded */
    char lineName[264]; /* name of the resolved line, at most 256 bytes; empty when none */
} SdkTrainService;

/* Values read from one train object whose meaning in the game is not known, in the order of
 * SdkTrain. The library checks them as stated and copies them as read. */
typedef struct SdkTrainDetail {
    uint64_t train;         /* train id (tag 5) */
    uint64_t ref;           /* a game id with tag 6; valid with RefValid */
    uint64_t refValue;      /* a non-zero value; valid with RefValid */
    uint32_t flags;         /* SdkTrainDetailFlag; other bits 0 */
    uint32_t tableValue;    /* the train's value in the game's train value table, 0 when absent */
    int32_t refIndex;       /* an index, 0 or more, with RefValid; -1 otherwise */
    uint32_t catalogueMode; /* mode value of the train's catalogue entry */
} SdkTrainDetail;

/* One stop of a train's line, written by QuarroInternal_CopyTrainLineStops. */
typedef struct SdkLineStop {
    uint64_t line;  /* line id (tag 4): the train's lineRef */
    uint64_t track; /* track id (tag 1) of the stop */
    /* station id (tag 2) of the stop; when the game gives none, that of its track */
    uint64_t place;
    uint32_t index;      /* position of the stop in the line's stop list, from 0 */
    uint32_t timesValid; /* 1 when 0 <= startTime <= endTime in the game's stop entry, else 0 */
    int32_t startTime;   /* first time of the stop entry; 0 unless timesValid */
    int32_t endTime;     /* second time of the stop entry; 0 unless timesValid */
} SdkLineStop;

/* One element of QuarroInternal_CopyTrainPathTracks: a track id (tag 1), in the order of the
 * train's calculated path. */
typedef uint64_t SdkPathTrack;

/* One per game track, in ascending id. */
typedef struct SdkTrack {
    uint64_t id;        /* track id (tag 1) */
    uint64_t stationId; /* station id (tag 2) the track belongs to; 0 none */
    double limit;       /* speed limit, metres per second */
} SdkTrack;

/* One per track that has map geometry, in ascending id. */
typedef struct SdkTrackNode {
    uint64_t id;    /* track id (tag 1) */
    uint64_t linkA; /* first neighbouring track id; 0 none */
    uint64_t linkB; /* second neighbouring track id; 0 none */
    double x;       /* map x coordinate of the track */
    double y;       /* map y coordinate (drawn with -y upward) */
} SdkTrackNode;

/* One per station, in ascending id. */
typedef struct SdkStation {
    uint64_t id;    /* station id (tag 2) */
    char name[264]; /* station name, at most 256 bytes; may be empty */
} SdkStation;

/* One per track that belongs to a station, in track order. */
typedef struct SdkPlatform {
    uint64_t id;        /* the platform's track id (tag 1) */
    uint64_t stationId; /* station id (tag 2) */
    uint32_t flags;     /* SdkPlatformFlag; other bits 0 */
    uint32_t reserved;  /* 0 */
    char name[264];     /* the game's name, or a number with an optional compass letter */
} SdkPlatform;

/* One per signal, in ascending id. */
typedef struct SdkSignal {
    uint64_t id;       /* signal id (tag 8) */
    uint64_t track;    /* track id (tag 1) the signal stands on */
    double fraction;   /* position along the track, 0 to 1 */
    int32_t direction; /* +1 or -1 */
    uint32_t kind;     /* SignalKind */
} SdkSignal;

/* The state of one signal, in the order of SdkSignal; a signal without a state has flags 0,
 * state 0 and two empty keys. */
typedef struct SdkSignalState {
    uint64_t signal;    /* signal id (tag 8) */
    uint32_t flags;     /* SdkSignalStateFlag: 6 when the game gave a state, else 0 */
    uint32_t reserved0; /* 0 */
    int32_t state;      /* the game's native state of the signal; 0 unless StateValid */
    uint32_t reserved1; /* 0 */
    /* "quarro:%016llx" of the texture-set id (lower-case); empty unless KeysValid */
    char textureSetKey[32];
    /* "kind.%d.state.%d" of the signal's kind and state; empty unless KeysValid */
    char stateKey[64];
} SdkSignalState;

/* The texture the game would draw for one signal's state, in the order of SdkSignal; a signal
 * without a state carries only its id. */
typedef struct SdkSignalTexture {
    uint64_t signal;     /* signal id (tag 8) */
    uint64_t textureSet; /* id of the texture set used; 0 when none was found */
    uint64_t entryValue; /* the value the game stores with the chosen entry, copied unchanged */
    uint32_t flags;      /* SdkSignalTextureFlag; other bits 0 */
    int32_t stateIndex;  /* index of the chosen entry: the state limited to 0 .. entryCount - 1 */
    uint32_t entryCount; /* number of entries of the set */
    uint32_t sourceKind; /* SdkTextureSource: where the file lies */
    char setName[128];   /* texture set name, at most 127 bytes */
    char relPathA[256];  /* first relative path of the chosen entry, at most 255 bytes */
    char relPathB[512];  /* second relative path of the chosen entry, at most 511 bytes */
    /* absolute path of the resolved file, at most 1023 bytes; empty unless FileExists */
    char texturePath[1024];
} SdkSignalTexture;

/* A reservation or an occupation of part of a track by a train. */
typedef struct SdkTrackSpan {
    uint64_t train; /* train id (tag 5) holding the span */
    uint64_t track; /* track id (tag 1) */
    /* start of the span along the track, 0 to 1: the smaller of the game's two fractions */
    double begin;
    double end; /* end of the span, 0 to 1: the larger */
} SdkTrackSpan;

/* ------------------------------------------------------------------------------------
 * Exports
 * ---------------------------------------------------------------------------------- */

/* Each function's comment lists every status it can return, by number and SdkStatusValue name.
 * Output handles and counts are set to 0 as soon as their pointer is known not to be NULL,
 * before any other check; argument errors are answered before any lock is taken. */

/* Version and status texts; no lock, no state. */

/* Fills abi, major, minor and patch behind the size field the caller set.
 * Returns 0 Ok; 1 InvalidArgument when version is NULL or its size is not 20 (nothing written). */
HALVORNE_SDK_API SdkStatus QuarroInternal_GetVersion(SdkVersion* version);
/* The English text of a status, "Unknown status" for any value above 12; a static text owned by
 * the library, never NULL. Callable at any time from any thread. */
HALVORNE_SDK_API const char* QuarroInternal_StatusString(SdkStatus status);

/* Sessions and snapshots; serialised on the registry lock. */

/* Opens a session on the game process processId (0: this process) once its executable is
 * identified as the supported build.
 * Returns 0 Ok; 1 InvalidArgument (session NULL, abi not 2); 2 AccessFailed (the process, its
 * image name or its executable file cannot be opened or read, or its module base not found);
 * 3 InvalidBinary; 6 InternalError; 7 UnsupportedBinary; 11 ProcessExited (the process ended while
 * the session was being opened); 12 ResourceLimit (8 sessions open, or the handles exhausted). */
HALVORNE_SDK_API SdkStatus QuarroInternal_OpenProcess(uint32_t abi, uint32_t processId,
                                                      SessionHandle* session);
/* Returns 0 Ok; 9 InvalidHandle. Snapshots taken through the session stay valid. */
HALVORNE_SDK_API SdkStatus QuarroInternal_CloseSession(SessionHandle session);
/* Captures the whole game state into a new snapshot; holds the registry lock throughout.
 * Returns 0 Ok; 1 InvalidArgument (snapshot NULL); 6 InternalError (building the records or
 * resolving texture files failed); 8 DataUnavailable (the game could not be read consistently:
 * retry); 9 InvalidHandle; 11 ProcessExited (close the session and open a new one);
 * 12 ResourceLimit (16 snapshots open, or the handles exhausted). */
HALVORNE_SDK_API SdkStatus QuarroInternal_CaptureSnapshot(SessionHandle session,
                                                          SnapshotHandle* snapshot);
/* Returns 0 Ok; 9 InvalidHandle. */
HALVORNE_SDK_API SdkStatus QuarroInternal_ReleaseSnapshot(SnapshotHandle snapshot);
/* Returns 0 Ok; 1 InvalidArgument when info is NULL or its size is not 112 (nothing written);
 * 9 InvalidHandle (info then all zero but its size). */
HALVORNE_SDK_API SdkStatus QuarroInternal_GetSnapshotInfo(SnapshotHandle snapshot,
                                                          SdkSnapshotInfo* info);

/* Copy-out: dst NULL with capacity 0 asks for the count; a capacity below the count
 * answers SdkStatus_BufferTooSmall with the count filled in and dst untouched.
 * Every copy function returns 0 Ok; 1 InvalidArgument (count NULL, or dst NULL with a non-zero
 * capacity); 9 InvalidHandle; 10 BufferTooSmall. CopyTrackReservations and CopyTrackOccupations
 * also return 8 DataUnavailable when the snapshot did not capture that kind, CopyTrainLineStops
 * and CopyTrainPathTracks when the snapshot holds no entry of that kind for the train. */
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrains(SnapshotHandle snapshot, SdkTrain* dst,
                                                     uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainServices(SnapshotHandle snapshot,
                                                            SdkTrainService* dst, uint32_t capacity,
                                                            uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainDetails(SnapshotHandle snapshot,
                                                           SdkTrainDetail* dst, uint32_t capacity,
                                                           uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTracks(SnapshotHandle snapshot, SdkTrack* dst,
                                                     uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyPlatforms(SnapshotHandle snapshot, SdkPlatform* dst,
                                                        uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyStations(SnapshotHandle snapshot, SdkStation* dst,
                                                       uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopySignals(SnapshotHandle snapshot, SdkSignal* dst,
                                                      uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopySignalStates(SnapshotHandle snapshot,
                                                           SdkSignalState* dst, uint32_t capacity,
                                                           uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopySignalTextures(SnapshotHandle snapshot,
                                                             SdkSignalTexture* dst,
                                                             uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrackNodes(SnapshotHandle snapshot, SdkTrackNode* dst,
                                                         uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrackReservations(SnapshotHandle snapshot,
                                                                SdkTrackSpan* dst,
                                                                uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrackOccupations(SnapshotHandle snapshot,
                                                               SdkTrackSpan* dst, uint32_t capacity,
                                                               uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainLineStops(SnapshotHandle snapshot,
                                                             uint64_t trainId, SdkLineStop* dst,
                                                             uint32_t capacity, uint32_t* count);
HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainPathTracks(SnapshotHandle snapshot,
                                                              uint64_t trainId, SdkPathTrack* dst,
                                                              uint32_t capacity, uint32_t* count);

/* Identification of an executable file; no lock. */

/* Identifies the file at path: its size, SHA-256 and whether it is the supported game build.
 * Returns 0 Ok; 1 InvalidArgument (info NULL or its size not 88, or path NULL or empty);
 * 2 AccessFailed (the file cannot be opened, sized or read, or changed while it was read);
 * 3 InvalidBinary (not a PE32+ image for x86-64; Linux builds also take an ELF64 x86-64 one);
 * 6 InternalError (the hashing provider failed, or no memory to read with). */
HALVORNE_SDK_API SdkStatus QuarroInternal_InspectBinary(const SdkPathChar* path,
                                                        SdkBinaryInfo* info);

/* In-process diagnostics, for a library loaded into a host; serialised on the host lock. None of
 * them ever installs a hook. */

/* Returns 1 InvalidArgument when reserved is not NULL; otherwise what
 * QuarroInternal_Initialize(2, 0) returns: 0, 2, 3, 4 or 6. */
HALVORNE_SDK_API SdkStatus QuarroInternal_Bootstrap(void* reserved);
/* Starts diagnostics on the host's own executable (mode 0); hook mode (mode 1) is always refused.
 * Returns 0 Ok; 1 InvalidArgument (abi not 2, mode above 1); 2 AccessFailed (the host's path not
 * obtained, or its file unreadable); 3 InvalidBinary (the host is not a PE32+ image for x86-64);
 * 4 AlreadyInitialized; 5 HooksUnavailable (mode 1); 6 InternalError (hashing or the hooking kit
 * failed). */
HALVORNE_SDK_API SdkStatus QuarroInternal_Initialize(uint32_t abi, uint32_t mode);
/* Returns 0 Ok with the host's identification; 1 InvalidArgument when info is NULL or its size
 * is not 88, or when diagnostics are not running (info then all zero but its size). */
HALVORNE_SDK_API SdkStatus QuarroInternal_GetHostInfo(SdkBinaryInfo* info);
/* Stops diagnostics; succeeds when they are not running.
 * Returns 0 Ok; 6 InternalError when the hooking kit fails to stop (diagnostics keep running). */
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
#define HALVORNE_SDK_AT(type, field, at) \
    HALVORNE_SDK_CHECK(offsetof(type, field) == (at), #type "." #field " offset")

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
