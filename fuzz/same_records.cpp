/*
 * Decides whether two captures produced the same records by comparing raw bytes. Flat record lists
 * go through sameBytes, per-train containers through sameEntries, and the header through
 * sameHeaders, which ignores the capture time. sameEntries pairs entries by position and compares
 * each key and its record list. sameRecords joins every check with &&, so it returns false at the
 * first difference.
 */
#include "same_records.h"

#include <cstring>
#include <iterator>

namespace halvorne::fuzzing {
namespace {

// Records are compared as the bytes the copy-out would hand over.
template <typename Records>
bool sameBytes(const Records& a, const Records& b) {
    // Sizes must match first, and an empty list skips memcmp, so a null data() is never passed to
    // it. Two lists of 3 records compare 3 * sizeof(record) bytes.
    return std::size(a) == std::size(b) &&
           (std::size(a) == 0 ||
            std::memcmp(std::data(a), std::data(b), std::size(a) * sizeof(*std::data(a))) == 0);
}

template <typename PerTrain>
bool sameEntries(const PerTrain& a, const PerTrain& b) {
    if (a.size() != b.size()) return false;
    // Entries are paired by iteration position, not looked up by key; the size check above keeps y
    // inside b.
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x->first != y->first || !sameBytes(x->second, y->second)) return false;
    }
    return true;
}

// Both headers are taken by value, so clearing capturedAtMs on the two copies leaves the callers'
// snapshots unchanged.
bool sameHeaders(SdkSnapshotInfo a, SdkSnapshotInfo b) {
    a.capturedAtMs = b.capturedAtMs = 0;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool sameRecords(const CapturedSnapshot& a, const CapturedSnapshot& b) {
    return sameHeaders(a.info, b.info) && sameBytes(a.trains, b.trains) &&
           sameBytes(a.trainServices, b.trainServices) &&
           sameBytes(a.trainDetails, b.trainDetails) && sameEntries(a.lineStops, b.lineStops) &&
           sameEntries(a.paths, b.paths) && sameBytes(a.tracks, b.tracks) &&
           sameBytes(a.platforms, b.platforms) && sameBytes(a.stations, b.stations) &&
           sameBytes(a.signals, b.signals) && sameBytes(a.signalStates, b.signalStates) &&
           sameBytes(a.signalTextures, b.signalTextures) && sameBytes(a.trackNodes, b.trackNodes) &&
           sameBytes(a.reservations, b.reservations) && sameBytes(a.occupations, b.occupations) &&
           a.reservationsCaptured == b.reservationsCaptured &&
           a.occupationsCaptured == b.occupationsCaptured;
}

}  // namespace halvorne::fuzzing
