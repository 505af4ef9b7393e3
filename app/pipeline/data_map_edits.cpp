#include "data_map_edits.h"

#include <QVariantList>

namespace quarro {

namespace {

template <typename Edit>
QVariantList editEach(const QVariantList &list, Edit edit)
{
    QVariantList edited;
    edited.reserve(list.size());
    for (const QVariant &entry : list) {
        QVariantMap map = entry.toMap();
        edit(map);
        edited.append(map);
    }
    return edited;
}

void markSignalMapStale(QVariantMap &signal)
{
    signal[QStringLiteral("aspect")] = QStringLiteral("Périmé");
    signal[QStringLiteral("specificState")] = QString();
    signal[QStringLiteral("stateAvailable")] = false;
    signal[QStringLiteral("textureUrl")] = QString();
    signal[QStringLiteral("texturePath")] = QString();
}

} // namespace

void resetPath(QVariantMap &data, bool stale)
{
    data[QStringLiteral("mapPath")] = QVariantList();
    data[QStringLiteral("pathAvailable")] = false;
    data[QStringLiteral("pathSize")] = 0;
    data[QStringLiteral("pathStale")] = stale;
}

void resetUsage(QVariantMap &data, bool stale)
{
    data[QStringLiteral("mapReservations")] = QVariantList();
    data[QStringLiteral("mapOccupations")] = QVariantList();
    data[QStringLiteral("reservationsAvailable")] = false;
    data[QStringLiteral("occupationsAvailable")] = false;
    data[QStringLiteral("usageStale")] = stale;
}

void markSignalsStale(QVariantMap &data)
{
    StaleSignalMemo memo;
    markSignalsStale(data, memo);
}

void markSignalsStale(QVariantMap &data, StaleSignalMemo &memo)
{
    const QString tracksKey = QStringLiteral("tracks");
    const QString signalsKey = QStringLiteral("signals");
    data[tracksKey] = editEach(data.value(tracksKey).toList(), [&](QVariantMap &track) {
        track[signalsKey] = editEach(track.value(signalsKey).toList(), markSignalMapStale);
    });
    const QString mapSignalsKey = QStringLiteral("mapSignals");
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
        stale[QStringLiteral("stateAvailable")] = false;
        stale[QStringLiteral("texturePath")] = QString();
        edited.append(stale);
    }
    data[mapSignalsKey] = edited;
    memo = StaleSignalMemo{mapSignals, edited};
    data[QStringLiteral("signalStateCount")] = 0;
    data[QStringLiteral("signalTextureCount")] = 0;
}

} // namespace quarro
