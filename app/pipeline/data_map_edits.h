#pragma once

#include <QVariantMap>

namespace quarro {

// Empties the calculated path; `stale` tells whether it was cleared for lack of fresh frames.
void resetPath(QVariantMap &data, bool stale);

// Empties reservations and occupations; `stale` as for the path.
void resetUsage(QVariantMap &data, bool stale);

// Marks every signal state as out of date ("Périmé") and drops the textures.
void markSignalsStale(QVariantMap &data);

} // namespace quarro
