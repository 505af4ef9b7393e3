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
     * not its ABI 2 size, a buffer is NULL with a non-zero capacity, a path is empty, an ABI
     * argument is not 2, an in-process argument is out of range (a mode above 1, a reserved
     * pointer that is not NULL), or QuarroInternal_GetHostInfo is called while diagnostics are
     * not running. */
    SdkStatus_InvalidArgument = 1,
    /* "Process or file access failed": the game process could not be opened, its executable's
     * path or its module base could not be found while it runs, the host's executable path
     * could not be had, or an executable file could not be opened or sized, or, its header read,
     * could not be read whole for its digest: moving back to its start or a read failed, or the
     * bytes read were not as many as its size (it changed while it was read). A read of the
     * header that fails or comes short gives SdkStatus_InvalidBinary instead. */
    SdkStatus_AccessFailed = 2,
    /* "Invalid binary": the executable file is neither of the two accepted images. Its header
     * is read first: the 64 bytes at its start, then for a PE image the 264 bytes at e_lfanew;
     * a move there or a read that fails or comes short gives this status too, so that a file
     * shorter than 64 bytes is neither.
     * A PE32+ image for x86-64: bytes "MZ" first; the signed 32-bit value at offset 60
     * (e_lfanew) at least 64, with the 264 bytes from e_lfanew inside the file; there "PE\0\0",
     * machine 0x8664 (16 bits at e_lfanew + 4), optional-header size at least 240 (at + 20)
     * and optional-header magic 0x20B (at + 24).
     * In every build but the Windows one (the Linux build), also an ELF64 image: bytes 0x7F
     * "ELF", class 2 (64-bit), data 1 (little-endian), type 2 or 3 (an executable, or a shared
     * object, which a position-independent executable is) and machine 62 (x86-64). */
    SdkStatus_InvalidBinary = 3,
    /* "Already initialized": in-process diagnostics only. */
    SdkStatus_AlreadyInitialized = 4,
    /* "Hooks unavailable": in-process diagnostics only. */
    SdkStatus_HooksUnavailable = 5,
    /* "Internal error": an allocation failure or other exception while opening a session,
     * building a capture's records or resolving its texture files, or identifying the host's
     * executable; no memory to read a file with; a failure of the platform's SHA-256 provider;
     * or a failure of the hooking kit to start or stop. */
    SdkStatus_InternalError = 6,
    /* "Unsupported game binary": the game's executable is an accepted image but not the one
     * supported build (its size or SHA-256 differs). */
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

/* Both kinds come from one counter that starts at 1, advances only when QuarroInternal_OpenProcess
 * or QuarroInternal_CaptureSnapshot succeeds and never repeats: handles run from 1 to 2^64 - 1,
 * and once the last was given both calls answer SdkStatus_ResourceLimit. 0 is never valid. As
 * the kinds share the counter, a handle of one kind is unknown (SdkStatus_InvalidHandle) as the
 * other. */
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
    /* the train's runtime object was decoded alike from two reads; without it the record holds
     * nothing but train */
    SdkTrainServiceFlag_Decoded = 1u << 0,
    SdkTrainServiceFlag_GameClock = 1u << 1,           /* gameClock */
    SdkTrainServiceFlag_TrackAndStation = 1u << 2,     /* track and station */
    SdkTrainServiceFlag_LineRefAndStopIndex = 1u << 3, /* lineRef and stopIndex */
    SdkTrainServiceFlag_StopTrackAndPlace = 1u << 4,   /* stopTrack and stopPlace */
    SdkTrainServiceFlag_TimeA = 1u << 5,               /* timeA and deltaA */
    SdkTrainServiceFlag_TimeB = 1u << 6,               /* timeB and deltaB */
    SdkTrainServiceFlag_TimeC = 1u << 7,               /* timeC and deltaC */
    SdkTrainServiceFlag_LineResolved = 1u << 8, /* the line was resolved: lineKind, lineName */
    SdkTrainServiceFlag_WallClock = 1u << 9     /* wallClock; set only with GameClock */
};

enum SdkTrainDetailFlag {
    /* tableValue was looked up: the game's train value table was read and the train's service
     * decoded with presence bit 0 set */
    SdkTrainDetailFlag_TableValueLookedUp = 1u << 0,
    SdkTrainDetailFlag_RefValid = 1u << 1 /* ref, refValue and refIndex are valid */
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
    SdkSignalTextureFlag_SetFound = 1u << 0, /* a texture set with at least one entry was found */
    /* texturePath names an existing regular file inside the folder of its source */
    SdkSignalTextureFlag_FileExists = 1u << 1,
    /* the set came from the signal kind's default, not its id */
    SdkSignalTextureFlag_KindDefault = 1u << 2,
    SdkSignalTextureFlag_StateClamped = 1u << 3 /* the state was clamped to choose the entry */
};

/* Where a texture file lies: the file is <folder>/relPathA/relPathB. */
enum SdkTextureSource {
    /* "resources" in the folder of the game's executable */
    SdkTextureSource_Resources = 0,
    /* the catalogue folder whose path the game's image holds */
    SdkTextureSource_Catalogue = 1,
    /* <game folder>/../../workshop/content/<workshopAppId>, relPathA being the item id (all
     * decimal digits) */
    SdkTextureSource_Workshop = 2
};

/* ------------------------------------------------------------------------------------
 * Records. Little-endian, naturally aligned, every offset fixed (checked at the end).
 * Text fields: a text of n bytes fills bytes 0 to n - 1 and every byte from n to the end of the
 * field is 0, so the last byte always is. Texts taken from the game (names, texture set names,
 * relative paths) are its bytes unchanged, UTF-8 as the game stores them; the library checks
 * neither their encoding nor, in train names and stations' own names, whether a 0 byte comes
 * before their end (such a name reads, as a C string, only up to it). A text of the game longer
 * than its field allows is never cut short: each field says what becomes of it.
 * Ids are game ids (SdkIdTag); 0 always means none. Fields whose meaning in the game is not
 * known are copied as read, and the library guarantees nothing more about them.
 * ---------------------------------------------------------------------------------- */

/* Written by QuarroInternal_GetVersion. */
typedef struct SdkVersion {
    uint32_t size;  /* set by the caller to sizeof(SdkVersion), 20, before the call */
    uint32_t abi;   /* interface generation: HALVORNE_SDK_ABI */
    uint32_t major; /* HALVORNE_SDK_VERSION_MAJOR */
    uint32_t minor; /* HALVORNE_SDK_VERSION_MINOR */
    uint32_t patch; /* HALVORNE_SDK_VERSION_PATCH */
} SdkVersion;

/* Identification of an executable file. Once its size field has been checked, a call that fails
 * leaves it all zero but size. */
typedef struct SdkBinaryInfo {
    uint32_t size;     /* sizeof(SdkBinaryInfo), 88; set by the caller where it is an input */
    uint32_t known;    /* 1 when the file is the supported game build, else 0 */
    uint64_t fileSize; /* bytes hashed: the file's size */
    /* SHA-256 of the whole file: 64 upper-case hexadecimal digits and a NUL */
    char sha256Hex[65];
    uint8_t reserved[7]; /* zero */
} SdkBinaryInfo;

/* The header of a snapshot, written by QuarroInternal_GetSnapshotInfo. */
typedef struct SdkSnapshotInfo {
    uint32_t size;      /* set by the caller to sizeof(SdkSnapshotInfo), 112, before the call */
    uint32_t abi;       /* HALVORNE_SDK_ABI */
    uint32_t processId; /* id of the captured game process */
    uint32_t tag;       /* always 3; no further meaning */
    /* wall-clock time, milliseconds since the Unix epoch, taken as the capture ends (after its
     * last read of the game's objects) */
    int64_t capturedAtMs;
    uint32_t trainCount;   /* number of SdkTrain records */
    uint32_t trackCount;   /* number of SdkTrack records */
    uint32_t stationCount; /* number of SdkStation records */
    uint32_t signalCount;  /* number of SdkSignal records */
    char binarySha256[65]; /* sha256Hex of the session's game executable, with its NUL */
    uint8_t reserved[7];   /* zero */
} SdkSnapshotInfo;

/* One per entry of the game's train catalogue, in ascending id. */
typedef struct SdkTrain {
    uint64_t id;    /* train id (tag 5) */
    uint64_t track; /* track id (tag 1) the train stands on; 0 unless positioned */
    /* metres per second, as the game gives it: -10000 to 10000; 0 unless speed is available */
    double speed;
    double fraction;   /* position along the track, 0 to 1; 0 unless positioned */
    int32_t direction; /* +1 or -1 along the track; 0 unless positioned */
    uint32_t flags;    /* SdkTrainFlag; other bits 0 */
    /* the name of the train's catalogue entry, at most 256 bytes, so bytes 256 to 263 are 0.
     * A catalogue name longer than 256 bytes fails the capture (SdkStatus_DataUnavailable). */
    char name[264];
} SdkTrain;

/* The service state of one train, in the order of SdkTrain; flags say which fields hold. Without
 * Decoded every field but train is 0. */
typedef struct SdkTrainService {
    uint64_t train; /* train id (tag 5) */
    uint32_t flags; /* SdkTrainServiceFlag; other bits 0 */
    /* bits 0 to 10: which of the train object's eleven optional parts are present; 0 unless
     * Decoded */
    uint32_t presenceBits;
    /* derived train state, 1 to 9; 0 unless Decoded. States 2 and 4 are kept only while the
     * train stands at the station of its current stop (StopTrackAndPlace set, station non-zero
     * and equal to stopPlace); otherwise they are reported as 3. */
    uint32_t state;
    /* derived train activity, 1 to 10, or 0 for none; 0 unless Decoded */
    uint32_t activity;
    /* track id (tag 1) of the service position; 0 unless TrackAndStation, which is set only for
     * a track among the snapshot's tracks */
    uint64_t track;
    uint64_t station; /* that track's stationId; 0 when it has none, or unless TrackAndStation */
    uint64_t lineRef; /* line id (tag 4) the train serves; 0 unless LineRefAndStopIndex */
    /* track id of the current stop; 0 unless StopTrackAndPlace, which is kept only for a track
     * among the snapshot's tracks whose station is stopPlace */
    uint64_t stopTrack;
    /* station id (tag 2) of the current stop, that of stopTrack when the game gives none; 0
     * unless StopTrackAndPlace */
    uint64_t stopPlace;
    /* the game clock times 10000, so at most 99,999,999,999,990,000; 0 unless GameClock */
    uint64_t gameClock;
    uint64_t timeA; /* a game time in gameClock units, 1 to 10^17 - 1; 0 unless TimeA */
    uint64_t timeB; /* as timeA; 0 unless TimeB, which never comes with TimeA */
    uint64_t timeC; /* as timeA; 0 unless TimeC */
    /* the game's wall clock in Unix seconds, before the year 3000; 0 unless WallClock */
    uint64_t wallClock;
    /* (timeA - gameClock) / 10^6, may be negative; 0 unless GameClock and TimeA */
    double deltaA;
    double deltaB; /* max(0, (timeB - gameClock) / 10^6); 0 unless GameClock and TimeB */
    double deltaC; /* max(0, (timeC - gameClock) / 10^6); 0 unless GameClock and TimeC */
    /* index of the current stop in the line's stop list, -1 none; 0 unless Decoded */
    int32_t stopIndex;
    int32_t lineKind; /* kind 0 to 2 of the resolved line, -1 none; 0 unless Decoded */
    /* name of the resolved line, at most 256 bytes; empty when there is none, and when the
     * game's name is longer than 256 bytes, holds a 0 byte before its end or changes while it is
     * read (LineResolved and lineKind stay set then) */
    char lineName[264];
} SdkTrainService;

/* Values read from one train object whose meaning in the game is not known, in the order of
 * SdkTrain. The library checks them as stated and copies them as read. */
typedef struct SdkTrainDetail {
    uint64_t train;    /* train id (tag 5) */
    uint64_t ref;      /* a game id with tag 6; 0 unless RefValid */
    uint64_t refValue; /* a non-zero value; 0 unless RefValid */
    uint32_t flags;    /* SdkTrainDetailFlag; other bits 0 */
    /* the train's value in the game's train value table, 0 to 2^31 - 1; 0 when the table holds
     * none for the train, and unless TableValueLookedUp */
    uint32_t tableValue;
    int32_t refIndex;       /* an index, 0 or more, with RefValid; -1 otherwise */
    uint32_t catalogueMode; /* mode value of the train's catalogue entry */
} SdkTrainDetail;

/* One stop of a train's line, written by QuarroInternal_CopyTrainLineStops in the order of the
 * line's stop list. A train's list is in the snapshot only when every stop's track is among the
 * snapshot's tracks and every stop's place is that track's station. */
typedef struct SdkLineStop {
    uint64_t line;  /* line id (tag 4): the train's lineRef */
    uint64_t track; /* track id (tag 1) of the stop */
    /* station id (tag 2) of the stop; when the game gives none, that of its track (0 when the
     * track belongs to no station) */
    uint64_t place;
    uint32_t index;      /* position of the stop in the line's stop list, from 0 */
    uint32_t timesValid; /* 1 when 0 <= startTime <= endTime in the game's stop entry, else 0 */
    int32_t startTime;   /* first time of the stop entry; 0 unless timesValid */
    int32_t endTime;     /* second time of the stop entry; 0 unless timesValid */
} SdkLineStop;

/* One element of QuarroInternal_CopyTrainPathTracks: a track id (tag 1), in the order of the
 * train's calculated path. A train's path is in the snapshot only when every one of its tracks
 * is among the snapshot's tracks. */
typedef uint64_t SdkPathTrack;

/* One per game track, in ascending id. */
typedef struct SdkTrack {
    uint64_t id;        /* track id (tag 1) */
    uint64_t stationId; /* station id (tag 2) the track belongs to; 0 none */
    /* speed limit in metres per second, 0 to 10000: the track's speed, or its override where
     * that is set (1 km/h or more) and lower */
    double limit;
} SdkTrack;

/* One per track that has map geometry (x and y finite and below 10^9 in magnitude), in
 * ascending id. */
typedef struct SdkTrackNode {
    uint64_t id; /* track id (tag 1) */
    /* first neighbouring track id; 0 when there is none, or when it is this track or a track
     * without a node */
    uint64_t linkA;
    uint64_t linkB; /* second neighbouring track id, as linkA */
    double x;       /* map x coordinate of the track */
    double y;       /* map y coordinate (drawn with -y upward) */
} SdkTrackNode;

/* One per station, in ascending id. */
typedef struct SdkStation {
    uint64_t id; /* station id (tag 2) */
    /* station name, at most 256 bytes; may be empty. A station's own name longer than 256 bytes
     * fails the capture (SdkStatus_DataUnavailable); a name from the game's station-name table
     * that is longer, holds a 0 byte before its end or changes while it is read leaves it
     * empty. */
    char name[264];
} SdkStation;

/* One per track that belongs to a station, in track order. */
typedef struct SdkPlatform {
    uint64_t id;        /* the platform's track id (tag 1) */
    uint64_t stationId; /* station id (tag 2) */
    uint32_t flags;     /* SdkPlatformFlag; other bits 0 */
    uint32_t reserved;  /* 0 */
    /* empty unless NameValid. Either the game's own name, at most 256 bytes (one that is longer,
     * holds a 0 byte before its end or changes while it is read leaves NameValid clear), or
     * the platform's number, 1 to 1000000, followed by a compass letter N, E, S or W when the
     * track has two neighbours and exactly one of them belongs to no station */
    char name[264];
} SdkPlatform;

/* One per signal, in ascending id. */
typedef struct SdkSignal {
    uint64_t id;       /* signal id (tag 8) */
    uint64_t track;    /* track id (tag 1) the signal stands on */
    double fraction;   /* position along the track, 0 to 1 */
    int32_t direction; /* +1 or -1 */
    uint32_t kind;     /* SignalKind, 0 to 6 */
} SdkSignal;

/* The state of one signal, in the order of SdkSignal; a signal without a state has flags 0,
 * state 0 and two empty keys. */
typedef struct SdkSignalState {
    uint64_t signal;    /* signal id (tag 8) */
    uint32_t flags;     /* SdkSignalStateFlag: 6 when the game gave a state, else 0 */
    uint32_t reserved0; /* 0 */
    int32_t state;      /* the game's native state of the signal; 0 unless StateValid */
    uint32_t reserved1; /* 0 */
    /* "quarro:%016llx" of the signal's texture-set id (lower-case); empty unless KeysValid */
    char textureSetKey[32];
    /* "kind.%d.state.%d" of the signal's kind and state; empty unless KeysValid */
    char stateKey[64];
} SdkSignalState;

/* The texture the game would draw for one signal's state, in the order of SdkSignal. A record
 * without SetFound carries only its signal's id: the signal has no state, no set with entries
 * was found for it, or the game's texture catalogue could not be read in this capture. The
 * catalogue cannot be read, for every signal alike, when a set name or a relative path in it is
 * longer than its field below allows or holds a 0 byte before its end. */
typedef struct SdkSignalTexture {
    uint64_t signal; /* signal id (tag 8) */
    /* id of the texture set used: the signal's own, or its kind's default (KindDefault) */
    uint64_t textureSet;
    uint64_t entryValue; /* the value the game stores with the chosen entry, copied unchanged */
    uint32_t flags;      /* SdkSignalTextureFlag; other bits 0 */
    int32_t stateIndex;  /* index of the chosen entry: the state limited to 0 .. entryCount - 1 */
    uint32_t entryCount; /* number of entries of the set, 1 to 4096 */
    uint32_t sourceKind; /* SdkTextureSource of the chosen entry: where the file lies */
    char setName[128];   /* texture set name, at most 127 bytes */
    char relPathA[256];  /* first relative path of the chosen entry, at most 255 bytes */
    char relPathB[512];  /* second relative path of the chosen entry, at most 511 bytes */
    /* absolute path of the resolved file in UTF-8, at most 1023 bytes; empty unless FileExists
     * (a longer path leaves it empty and FileExists clear) */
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

/* Sessions and snapshots; serialised on the registry lock, one exclusive lock: a call waits
 * while another thread's call holds it, and a session's opening and a capture hold it to their
 * end. */

/* Opens a session on the game process processId (0: this process) once its executable is
 * identified as the supported build; the whole executable file is read and hashed under the
 * registry lock.
 * Returns 0 Ok; 1 InvalidArgument (session NULL, abi not 2); 2 AccessFailed (the process cannot
 * be opened, its executable's path or its module base is not found while it runs, or its
 * executable file cannot be opened or sized, or read whole for its digest once its header is
 * read); 3 InvalidBinary (the executable is neither accepted image, or a read of its header
 * fails or comes short: see SdkStatus_InvalidBinary); 6 InternalError (no memory, or the hashing
 * provider failed); 7 UnsupportedBinary; 11 ProcessExited (the process ended while the session
 * was being opened); 12 ResourceLimit (8 sessions open, or the handles exhausted; tested before
 * the process is opened). */
HALVORNE_SDK_API SdkStatus QuarroInternal_OpenProcess(uint32_t abi, uint32_t processId,
                                                      SessionHandle* session);
/* Returns 0 Ok; 9 InvalidHandle. Snapshots taken through the session stay valid. */
HALVORNE_SDK_API SdkStatus QuarroInternal_CloseSession(SessionHandle session);
/* Captures the whole game state into a new snapshot; holds the registry lock throughout.
 * Returns 0 Ok; 1 InvalidArgument (snapshot NULL); 6 InternalError (an allocation failure or other
 * exception while building the records or resolving texture files); 8 DataUnavailable (the game
 * could not be read consistently or whole: retry); 9 InvalidHandle; 11 ProcessExited (the
 * process had ended at the start or by the end of the capture: close the session and open a new
 * one); 12 ResourceLimit (16 snapshots open, or the handles exhausted). The checks come in the
 * order 9, 11, 12, before any of the game's data is read. */
HALVORNE_SDK_API SdkStatus QuarroInternal_CaptureSnapshot(SessionHandle session,
                                                          SnapshotHandle* snapshot);
/* Returns 0 Ok; 9 InvalidHandle. */
HALVORNE_SDK_API SdkStatus QuarroInternal_ReleaseSnapshot(SnapshotHandle snapshot);
/* Returns 0 Ok; 1 InvalidArgument when info is NULL or its size is not 112 (nothing written);
 * 9 InvalidHandle (info then all zero but its size). */
HALVORNE_SDK_API SdkStatus QuarroInternal_GetSnapshotInfo(SnapshotHandle snapshot,
                                                          SdkSnapshotInfo* info);

/* Copy-out: dst NULL with capacity 0 asks for the count; a capacity below the count
 * answers SdkStatus_BufferTooSmall with the count filled in and dst untouched. Otherwise the
 * records fill dst[0] to dst[count - 1], and the rest of dst is left untouched.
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

/* Identifies the file at path: its size, SHA-256 and whether it is the supported game build. The
 * whole file is read and hashed at every call; nothing is kept.
 * Returns 0 Ok (also for a file that is not the supported build: known 0); 1 InvalidArgument
 * (info NULL or its size not 88: info untouched; or path NULL or empty); 2 AccessFailed (the
 * file cannot be opened or sized; or, its header read, moving back to its start or a read for
 * its digest fails, or the bytes read are not as many as its size, since it changed while it
 * was read); 3 InvalidBinary (the file is neither accepted image, or a read of its header, or
 * the move to it, fails or comes short: see SdkStatus_InvalidBinary); 6 InternalError (the
 * hashing provider, its hash object, adding to it or finishing it failed, or no memory to read
 * with). */
HALVORNE_SDK_API SdkStatus QuarroInternal_InspectBinary(const SdkPathChar* path,
                                                        SdkBinaryInfo* info);

/* In-process diagnostics, for a library loaded into a host; serialised on the host lock, an
 * exclusive lock of their own that never waits for the registry lock (the host's executable is
 * hashed under it). None of them ever installs a hook. */

/* Returns 1 InvalidArgument when reserved is not NULL; otherwise what
 * QuarroInternal_Initialize(2, 0) returns: 0, 2, 3, 4 or 6. */
HALVORNE_SDK_API SdkStatus QuarroInternal_Bootstrap(void* reserved);
/* Starts diagnostics on the host's own executable (mode 0); hook mode (mode 1) is always refused.
 * A host that is not the supported build is no failure.
 * Returns 0 Ok; 1 InvalidArgument (abi not 2, mode above 1; no lock taken); 2 AccessFailed (the
 * host executable's path cannot be had or is 32768 UTF-16 units or longer, or its file cannot
 * be opened or sized, or read whole for its digest once its header is read); 3 InvalidBinary
 * (the host's executable is neither accepted image, or a read of its header fails or comes
 * short: see SdkStatus_InvalidBinary); 4 AlreadyInitialized (diagnostics are running; nothing
 * changes); 5 HooksUnavailable (mode 1, whether or not diagnostics are running); 6 InternalError
 * (no memory, the hashing provider failed, or the hooking kit failed to start). */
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
