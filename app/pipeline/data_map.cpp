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
    // Written digit by digit: a frame writes hundreds of thousands of ids, and formatting
    // through QString::arg and upper-casing the result costs several times as much.
    static constexpr char digits[] = "0123456789ABCDEF";
    constexpr int length = 16;
    QString text(length, Qt::Uninitialized);
    QChar *out = text.data();
    for (int position = length - 1; position >= 0; --position) {
        out[position] = QLatin1Char(digits[id & 0xF]);
        id >>= 4;
    }
    return text;
}

} // namespace quarro
