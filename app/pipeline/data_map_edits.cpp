#include "data_map_edits.h"

#include "data_map_keys.h"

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

}  // namespace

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

void markSignalsStale(QVariantMap& data) {
    StaleSignalMemo memo;
    markSignalsStale(data, memo);
}

void markSignalsStale(QVariantMap& data, StaleSignalMemo& memo) {
    const QString tracksKey = key::Tracks;
    const QString signalsKey = key::Signals;
    data[tracksKey] = editEach(data.value(tracksKey).toList(), [&](QVariantMap& track) {
        track[signalsKey] = editEach(track.value(signalsKey).toList(), markSignalMapStale);
    });
    const QString mapSignalsKey = key::MapSignals;
    const QVariantList mapSignals = data.value(mapSignalsKey).toList();
    QVariantList edited;
    edited.reserve(mapSignals.size());
    for (qsizetype position = 0; position < mapSignals.size(); ++position) {
        const QVariantMap signal = mapSignals[position].toMap();
        if (position < memo.before.size() && signal.isSharedWith(memo.before[position].toMap())) {
            edited.append(memo.after[position]);
            continue;
        }
        QVariantMap stale = signal;
        stale[key::StateAvailable] = false;
        stale[key::TexturePath] = QString();
        edited.append(stale);
    }
    data[mapSignalsKey] = edited;
    memo = StaleSignalMemo{mapSignals, edited};
    data[key::SignalStateCount] = 0;
    data[key::SignalTextureCount] = 0;
}

}  // namespace quarro
