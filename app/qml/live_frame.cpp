#include "qml/live_frame.h"

#include "pipeline/data_map_keys.h"
#include "qml/train_filter.h"

#include <QtQml/qqmlinfo.h>

namespace quarro {

namespace {

bool isPlain(const QVariant& value) {
    return value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QVariantMap;
}

// Lists that the controller carried over from its previous map unchanged share their data.
bool sameList(const QVariantList& a, const QVariantList& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

}  // namespace

LiveFrame::LiveFrame(QObject* parent) : QObject(parent) {
    pageModel.setKeyField(quarro::key::Id);
    trainModel.setKeyField(quarro::key::Id);
}

void LiveFrame::setBackend(AbstractBackend* backend) {
    if (backend == source) return;
    if (source) disconnect(source, nullptr, this, nullptr);
    source = backend;
    if (source) connect(source, &AbstractBackend::changed, this, &LiveFrame::take);
    emit backendChanged();
    take();
}

void LiveFrame::setMap(QQuickItem* map) {
    if (map == mapItem) return;
    SnapshotSink* sink = qobject_cast<SnapshotSink*>(map);
    if (map && !sink) {
        qmlWarning(this) << "map: " << map->metaObject()->className() << " takes no data maps";
        return;
    }
    mapItem = map;
    mapSink = sink;
    emit mapChanged();
    feedMap();
}

void LiveFrame::setSearch(const QString& text) { changeFilter(query, text); }

void LiveFrame::setLocation(int choice) {
    changeFilter(locationChoice, quarro::TrainLocation(choice));
}

void LiveFrame::setMotion(int choice) { changeFilter(motionChoice, quarro::TrainMotion(choice)); }

template <typename Value>
void LiveFrame::changeFilter(Value& field, const Value& value) {
    if (value == field) return;
    field = value;
    emit filterChanged();
    filterTrains();
}

void LiveFrame::take() {
    published = source ? source->data() : QVariantMap();
    takeValues();
    if (replaceList(trackList, published.value(quarro::key::Tracks))) {
        pageModel.setItems(trackList);
        emit tracksChanged();
    }
    if (replaceList(stationList, published.value(quarro::key::Stations))) emit stationsChanged();
    takeTrains();
    takeUsage();
    feedMap();
    emit changed();
}

// Keys the new map lacks, or whose value became a list, read as undefined from then on.
void LiveFrame::takeValues() {
    for (const QString& key : plainValues.keys())
        if (!published.contains(key) || !isPlain(published.value(key)))
            plainValues.insert(key, QVariant());
    for (auto entry = published.cbegin(); entry != published.cend(); ++entry)
        if (isPlain(entry.value())) plainValues.insert(entry.key(), entry.value());
}

void LiveFrame::takeTrains() {
    if (replaceList(trainList, published.value(quarro::key::Trains))) filterTrains();
}

void LiveFrame::takeUsage() {
    const int reserved = int(published.value(quarro::key::MapReservations).toList().size());
    const int occupied = int(published.value(quarro::key::MapOccupations).toList().size());
    if (reserved == reservations && occupied == occupations) return;
    reservations = reserved;
    occupations = occupied;
    emit usageChanged();
}

void LiveFrame::feedMap() {
    if (mapItem) mapSink->setSnapshotData(published);
}

void LiveFrame::filterTrains() {
    QVariantList kept;
    for (const QVariant& train : std::as_const(trainList))
        if (quarro::trainMatches(train.toMap(), query, locationChoice, motionChoice)) kept << train;
    trainModel.setItems(kept);
    emit trainsFiltered();
}

// Whether the list changed; anything but a list reads as an empty one.
bool LiveFrame::replaceList(QVariantList& list, const QVariant& next) {
    const QVariantList value = next.toList();
    if (sameList(list, value)) return false;
    list = value;
    return true;
}

}  // namespace quarro
