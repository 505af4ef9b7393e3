#include "pipeline/data_map.h"

#include "pipeline/data_map_keys.h"

#include <QVariantList>

namespace quarro {

QVariantMap makeStatusData(const QString& status) {
    return QVariantMap{
        {key::Status, status},
        {key::Live, false},
        {key::Tracks, QVariantList{}},
        {key::Trains, QVariantList{}},
        {key::Stations, QVariantList{}},
        {key::TrackCount, 0},
        {key::StationCount, 0},
        {key::TrainCount, 0},
        {key::SignalCount, 0},
        {key::BaliseCount, 0},
        {key::MapPath, QVariantList{}},
        {key::PathAvailable, false},
        {key::PathSize, 0},
        {key::PathStale, false},
        {key::MapReservations, QVariantList{}},
        {key::ReservationsAvailable, false},
        {key::MapOccupations, QVariantList{}},
        {key::OccupationsAvailable, false},
        {key::UsageStale, false},
        {key::SelectedTrainId, QString()},
        {key::SelectedTrackId, QString()},
        {key::SelectedTrain, QString()},
        {key::Updated, QString()},
    };
}

QString hexId(std::uint64_t id) {
    // Written digit by digit: a frame writes hundreds of thousands of ids, and formatting
    // through QString::arg and upper-casing the result costs several times as much.
    static constexpr char digits[] = "0123456789ABCDEF";
    constexpr int length = 16;
    QString text(length, Qt::Uninitialized);
    QChar* out = text.data();
    for (int position = length - 1; position >= 0; --position) {
        out[position] = QLatin1Char(digits[id & 0xF]);
        id >>= 4;
    }
    return text;
}

}  // namespace quarro
