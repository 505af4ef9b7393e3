#pragma once

#include <QVariantList>
#include <QVariantMap>

namespace quarro {

// Empties the calculated path; `stale` tells whether it was cleared for lack of fresh frames.
void resetPath(QVariantMap& data, bool stale);

// Empties reservations and occupations; `stale` as for the path.
void resetUsage(QVariantMap& data, bool stale);

// The map view's signal list of the last staleness edit, before and after it. The reader shares
// the maps of unchanged signals from frame to frame, so the next edit can take over the edited
// form of every entry that is still the very same map, rather than copy and edit it again.
struct StaleSignalMemo {
    QVariantList before;
    QVariantList after;
};

// Marks every signal state as out of date ("Périmé") and drops the textures.
void markSignalsStale(QVariantMap& data);
// The same, taking over what `memo` holds for unchanged map-view signals; `memo` then holds
// this edit.
void markSignalsStale(QVariantMap& data, StaleSignalMemo& memo);

}  // namespace quarro
