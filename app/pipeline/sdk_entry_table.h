#pragma once

#include <QtGlobal>

#include <array>
#include <cstddef>

namespace quarro {

// The library's entry points the application uses, in the order the binding resolves them.
enum class SdkEntry : std::size_t {
    GetVersion,
    GetSnapshotInfo,
    CopyTrainServices,
    CopyTrainDetails,
    CopyPlatforms,
    CopyTrainLineStops,
    OpenProcess,
    CloseSession,
    CaptureSnapshot,
    ReleaseSnapshot,
    CopyTrains,
    CopyTracks,
    CopyStations,
    CopySignals,
    CopySignalStates,
    CopySignalTextures,
    CopyTrackNodes,
    CopyTrainPathTracks,
    CopyTrackReservations,
    CopyTrackOccupations,
    StatusString,
};

inline constexpr std::size_t sdkEntryCount = static_cast<std::size_t>(SdkEntry::StatusString) + 1;

using SdkEntryTable = std::array<QFunctionPointer, sdkEntryCount>;

// The full export name of an entry ("QuarroInternal_CopyTracks").
const char *sdkEntryName(SdkEntry entry);

// The process-wide table the forwarding functions jump through. Written once by the binding
// before any other thread exists, only read afterwards.
SdkEntryTable &sdkEntryTable();

} // namespace quarro
