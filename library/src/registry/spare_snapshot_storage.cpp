#include "registry/spare_snapshot_storage.h"

#include <utility>
#include <vector>

namespace halvorne {
namespace {

// Empties a list; with `trim`, its storage goes back too when the list held less than half of it.
template <typename Record>
void emptyList(std::vector<Record>& records, bool trim) {
    const std::size_t keptBytes = records.capacity() * sizeof(Record);
    if (trim && keptBytes > SpareSnapshotStorage::kAlwaysKeptBytes &&
        records.capacity() > 2 * records.size()) {
        std::vector<Record>().swap(records);
        return;
    }
    records.clear();
}

void emptySnapshot(CapturedSnapshot& snapshot, bool trim) {
    snapshot.info = SdkSnapshotInfo{};
    emptyList(snapshot.trains, trim);
    emptyList(snapshot.trainServices, trim);
    emptyList(snapshot.trainDetails, trim);
    snapshot.lineStops.clear();
    snapshot.paths.clear();
    emptyList(snapshot.tracks, trim);
    emptyList(snapshot.platforms, trim);
    emptyList(snapshot.stations, trim);
    emptyList(snapshot.signals, trim);
    emptyList(snapshot.signalStates, trim);
    emptyList(snapshot.signalTextures, trim);
    emptyList(snapshot.trackNodes, trim);
    emptyList(snapshot.reservations, trim);
    emptyList(snapshot.occupations, trim);
    snapshot.reservationsCaptured = false;
    snapshot.occupationsCaptured = false;
}

void keepIn(std::optional<CapturedSnapshot>& spare, CapturedSnapshot&& snapshot, bool trim) {
    if (spare) return;
    emptySnapshot(snapshot, trim);
    spare.emplace(std::move(snapshot));
}

}  // namespace

CapturedSnapshot SpareSnapshotStorage::take() {
    if (!spare_) return CapturedSnapshot{};
    CapturedSnapshot snapshot = std::move(*spare_);
    spare_.reset();
    return snapshot;
}

void SpareSnapshotStorage::keep(CapturedSnapshot&& snapshot) {
    keepIn(spare_, std::move(snapshot), true);
}

void SpareSnapshotStorage::putBack(CapturedSnapshot&& snapshot) {
    keepIn(spare_, std::move(snapshot), false);
}

}  // namespace halvorne
