#include "pipeline/data_map_edits.h"

#include "pipeline/data_map_keys.h"

#include <QVariantList>

namespace quarro {

namespace {

template <typename Edit>
QVariantList editEach(const QVariantList& list, Edit edit) {
    QVariantList edited;
    edited.reserve(list.size());
    for (const QVariant& entry : list) {
        QVariantMap map = entry.toMap();
        edit(map);
        edited.append(map);
    }
    return edited;
}

void markSignalMapStale(QVariantMap& signal) {
    signal[key::Aspect] = QStringLiteral("Périmé");
    signal[key::SpecificState] = QString();
    signal[key::StateAvailable] = false;
    signal[key::TextureUrl] = QString();
    signal[key::TexturePath] = QString();
}

// The map a variant holds, without a copy; null for a variant of another type.
const QVariantMap* mapIn(const QVariant& value) {
    return value.typeId() == QMetaType::QVariantMap
               ? static_cast<const QVariantMap*>(value.constData())
               : nullptr;
}

bool sameMap(const QVariant& one, const QVariant& other) {
    const QVariantMap* first = mapIn(one);
    const QVariantMap* second = mapIn(other);
    return first != nullptr && second != nullptr && first->isSharedWith(*second);
}

}  // namespace

QVariantList staleMapSignals(const QVariantList& mapSignals, const StaleSignalMemo& known) {
    if (mapSignals.isSharedWith(known.before)) return known.after;
    if (mapSignals.isSharedWith(known.after)) return mapSignals;  // stale already
    QVariantList edited;
    edited.reserve(mapSignals.size());
    for (qsizetype position = 0; position < mapSignals.size(); ++position) {
        const QVariant& signal = mapSignals.at(position);
        const bool listed = position < known.before.size() && position < known.after.size();
        if (listed && sameMap(signal, known.before.at(position))) {
            edited.append(known.after.at(position));
        } else if (listed && sameMap(signal, known.after.at(position))) {
            edited.append(signal);
        } else {
            QVariantMap stale = signal.toMap();
            stale[key::StateAvailable] = false;
            stale[key::TexturePath] = QString();
            edited.append(stale);
        }
    }
    return edited;
}

void resetPath(QVariantMap& data, bool stale) {
    data[key::MapPath] = QVariantList();
    data[key::PathAvailable] = false;
    data[key::PathSize] = 0;
    data[key::PathStale] = stale;
}

void resetUsage(QVariantMap& data, bool stale) {
    data[key::MapReservations] = QVariantList();
    data[key::MapOccupations] = QVariantList();
    data[key::ReservationsAvailable] = false;
    data[key::OccupationsAvailable] = false;
    data[key::UsageStale] = stale;
}

void markSignalsStale(QVariantMap& data) { markSignalsStale(data, StaleSignalMemo{}); }

void markSignalsStale(QVariantMap& data, const StaleSignalMemo& memo) {
    const QString tracksKey = key::Tracks;
    const QString signalsKey = key::Signals;
    data[tracksKey] = editEach(data.value(tracksKey).toList(), [&](QVariantMap& track) {
        track[signalsKey] = editEach(track.value(signalsKey).toList(), markSignalMapStale);
    });
    const QString mapSignalsKey = key::MapSignals;
    data[mapSignalsKey] = staleMapSignals(data.value(mapSignalsKey).toList(), memo);
    data[key::SignalStateCount] = 0;
    data[key::SignalTextureCount] = 0;
}

}  // namespace quarro
