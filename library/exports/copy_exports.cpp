// The copy-out exports: one per record kind of a snapshot, all on the same protocol.
#include <map>
#include <vector>

#include "HalvorneSDK.h"
#include "registry/copy_out.h"

using halvorne::CapturedSnapshot;
using halvorne::copyOut;

namespace {

// A snapshot member list that every snapshot holds.
template <typename Record>
auto always(std::vector<Record> CapturedSnapshot::*member) {
    return [member](const CapturedSnapshot& s) { return &(s.*member); };
}

// A span list that exists only when that kind was captured.
auto whenCaptured(std::vector<SdkTrackSpan> CapturedSnapshot::*member,
                  bool CapturedSnapshot::*captured) {
    return [member, captured](const CapturedSnapshot& s) {
        return s.*captured ? &(s.*member) : nullptr;
    };
}

// The list recorded for one train, absent when the snapshot recorded none for it.
template <typename Record>
auto forTrain(std::map<uint64_t, std::vector<Record>> CapturedSnapshot::*member, uint64_t trainId) {
    return [member, trainId](const CapturedSnapshot& s) -> const std::vector<Record>* {
        const auto found = (s.*member).find(trainId);
        return found == (s.*member).end() ? nullptr : &found->second;
    };
}

}  // namespace

extern "C" {

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrains(SnapshotHandle snapshot, SdkTrain* dst,
                                                     uint32_t capacity, uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, always(&CapturedSnapshot::trains));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainServices(SnapshotHandle snapshot,
                                                            SdkTrainService* dst, uint32_t capacity,
                                                            uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, always(&CapturedSnapshot::trainServices));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainDetails(SnapshotHandle snapshot,
                                                           SdkTrainDetail* dst, uint32_t capacity,
                                                           uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, always(&CapturedSnapshot::trainDetails));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTracks(SnapshotHandle snapshot, SdkTrack* dst,
                                                     uint32_t capacity, uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, always(&CapturedSnapshot::tracks));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyPlatforms(SnapshotHandle snapshot, SdkPlatform* dst,
                                                        uint32_t capacity, uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, always(&CapturedSnapshot::platforms));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyStations(SnapshotHandle snapshot, SdkStation* dst,
                                                       uint32_t capacity, uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, always(&CapturedSnapshot::stations));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopySignals(SnapshotHandle snapshot, SdkSignal* dst,
                                                      uint32_t capacity, uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, always(&CapturedSnapshot::signals));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopySignalStates(SnapshotHandle snapshot,
                                                           SdkSignalState* dst, uint32_t capacity,
                                                           uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, always(&CapturedSnapshot::signalStates));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopySignalTextures(SnapshotHandle snapshot,
                                                             SdkSignalTexture* dst,
                                                             uint32_t capacity, uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, always(&CapturedSnapshot::signalTextures));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrackNodes(SnapshotHandle snapshot, SdkTrackNode* dst,
                                                         uint32_t capacity, uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, always(&CapturedSnapshot::trackNodes));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrackReservations(SnapshotHandle snapshot,
                                                                SdkTrackSpan* dst,
                                                                uint32_t capacity,
                                                                uint32_t* count) {
    return copyOut(
        snapshot, dst, capacity, count,
        whenCaptured(&CapturedSnapshot::reservations, &CapturedSnapshot::reservationsCaptured));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrackOccupations(SnapshotHandle snapshot,
                                                               SdkTrackSpan* dst, uint32_t capacity,
                                                               uint32_t* count) {
    return copyOut(
        snapshot, dst, capacity, count,
        whenCaptured(&CapturedSnapshot::occupations, &CapturedSnapshot::occupationsCaptured));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainLineStops(SnapshotHandle snapshot,
                                                             uint64_t trainId, SdkLineStop* dst,
                                                             uint32_t capacity, uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, forTrain(&CapturedSnapshot::lineStops, trainId));
}

HALVORNE_SDK_API SdkStatus QuarroInternal_CopyTrainPathTracks(SnapshotHandle snapshot,
                                                              uint64_t trainId, SdkPathTrack* dst,
                                                              uint32_t capacity, uint32_t* count) {
    return copyOut(snapshot, dst, capacity, count, forTrain(&CapturedSnapshot::paths, trainId));
}

}  // extern "C"
