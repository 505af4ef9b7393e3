#include "data_map.h"

#include <QVariantList>

namespace quarro {

QVariantMap makeStatusData(const QString &status)
{
    return QVariantMap{
        {QStringLiteral("status"), status},
        {QStringLiteral("live"), false},
        {QStringLiteral("tracks"), QVariantList{}},
        {QStringLiteral("trains"), QVariantList{}},
        {QStringLiteral("stations"), QVariantList{}},
        {QStringLiteral("trackCount"), 0},
        {QStringLiteral("stationCount"), 0},
        {QStringLiteral("trainCount"), 0},
        {QStringLiteral("signalCount"), 0},
        {QStringLiteral("baliseCount"), 0},
        {QStringLiteral("mapPath"), QVariantList{}},
        {QStringLiteral("pathAvailable"), false},
        {QStringLiteral("pathSize"), 0},
        {QStringLiteral("pathStale"), false},
        {QStringLiteral("mapReservations"), QVariantList{}},
        {QStringLiteral("reservationsAvailable"), false},
        {QStringLiteral("mapOccupations"), QVariantList{}},
        {QStringLiteral("occupationsAvailable"), false},
        {QStringLiteral("usageStale"), false},
        {QStringLiteral("selectedTrainId"), QString()},
        {QStringLiteral("selectedTrackId"), QString()},
        {QStringLiteral("selectedTrain"), QString()},
        {QStringLiteral("updated"), QString()},
    };
}

QString hexId(std::uint64_t id)
{
    return QStringLiteral("%1").arg(id, 16, 16, QLatin1Char('0')).toUpper();
}

} // namespace quarro
