#pragma once

#include <QVariantList>
#include <QVariantMap>

namespace quarro {

// Empties the calculated path; `stale` tells whether it was cleared for lack of fresh frames.
void resetPath(QVariantMap& data, bool stale);

// Empties reservations and occupations; `stale` as for the path.
void resetUsage(QVariantMap& data, bool stale);

// A map view's signal list and the same list marked stale, entry for entry. The staleness edit
// takes over the stale form of every entry that is the very same map as in `before`, rather
// than copy and edit 50,000 maps on the GUI thread.
struct StaleSignalMemo {
    QVariantList before;
    QVariantList after;
};

// The map view's signal list as the staleness edit leaves it, taking over what `known` holds.
QVariantList staleMapSignals(const QVariantList& mapSignals, const StaleSignalMemo& known);

// Marks every signal state as out of date ("Périmé") and drops the textures.
void markSignalsStale(QVariantMap& data);
// The same, taking over what `memo` holds for the map-view signals it knows.
void markSignalsStale(QVariantMap& data, const StaleSignalMemo& memo);

}  // namespace quarro
