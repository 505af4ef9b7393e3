#include "sdk_entry_table.h"

namespace quarro {

namespace {

constexpr std::array<const char *, sdkEntryCount> entryNames = {
    "QuarroInternal_GetVersion",
    "QuarroInternal_GetSnapshotInfo",
    "QuarroInternal_CopyTrainServices",
    "QuarroInternal_CopyTrainDetails",
    "QuarroInternal_CopyPlatforms",
    "QuarroInternal_CopyTrainLineStops",
    "QuarroInternal_OpenProcess",
    "QuarroInternal_CloseSession",
    "QuarroInternal_CaptureSnapshot",
    "QuarroInternal_ReleaseSnapshot",
    "QuarroInternal_CopyTrains",
    "QuarroInternal_CopyTracks",
    "QuarroInternal_CopyStations",
    "QuarroInternal_CopySignals",
    "QuarroInternal_CopySignalStates",
    "QuarroInternal_CopySignalTextures",
    "QuarroInternal_CopyTrackNodes",
    "QuarroInternal_CopyTrainPathTracks",
    "QuarroInternal_CopyTrackReservations",
    "QuarroInternal_CopyTrackOccupations",
    "QuarroInternal_StatusString",
};

} // namespace

const char *sdkEntryName(SdkEntry entry)
{
    return entryNames[static_cast<std::size_t>(entry)];
}

SdkEntryTable &sdkEntryTable()
{
    // Constant-initialised, so it is valid before any static constructor runs.
    static constinit SdkEntryTable table{};
    return table;
}

} // namespace quarro
