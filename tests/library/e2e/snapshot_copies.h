#pragma once
// Every record of a captured snapshot, copied out through the exports as a caller would.

#include <cstdint>
#include <map>
#include <vector>

#include "HalvorneSDK.h"

namespace brannock::testing {

// One kind's copy: its status and, on success, its records.
template <typename Record>
struct CopiedKind {
    SdkStatus status = SdkStatus_InvalidArgument;
    std::vector<Record> records;
};

struct SnapshotCopies {
    SdkSnapshotInfo info{};
    CopiedKind<SdkTrain> trains;
    CopiedKind<SdkTrainService> services;
    CopiedKind<SdkTrainDetail> details;
    CopiedKind<SdkTrack> tracks;
    CopiedKind<SdkStation> stations;
    CopiedKind<SdkPlatform> platforms;
    CopiedKind<SdkSignal> signals;
    CopiedKind<SdkTrackNode> nodes;
    CopiedKind<SdkSignalState> signalStates;
    CopiedKind<SdkSignalTexture> signalTextures;
    std::map<std::uint64_t, CopiedKind<SdkLineStop>> lineStops;  // by train id
    std::map<std::uint64_t, CopiedKind<SdkPathTrack>> paths;     // by train id
    CopiedKind<SdkTrackSpan> reservations;
    CopiedKind<SdkTrackSpan> occupations;
};

// Copies the header and every kind; per-train kinds for every copied train.
SnapshotCopies copySnapshot(SnapshotHandle snapshot);
// The same into earlier copies, reusing their storage as a caller copying every cycle would.
void copySnapshotInto(SnapshotHandle snapshot, SnapshotCopies& copies);

}  // namespace brannock::testing
