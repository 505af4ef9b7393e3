#pragma once

// The window's view of the controller's published data map. QML turns a whole QVariantMap
// into script values on every read, which for a large network takes far longer than a frame
// may; this object reads the map in C++ once per change and hands the window only what it
// shows: the map's plain values by key (`values`; lists and maps are left out of it), the page
// of tracks and the stations, the train list through the train filter straight into a keyed
// model, the lengths of the usage lists, and the whole map to the map item, untouched.

#include "mapview/snapshot_sink.h"
#include "pipeline/abstract_backend.h"
#include "qml/keyed_list_model.h"
#include "qml/train_filter.h"

#include <QObject>
#include <QPointer>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quarro {

class LiveFrame : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The controller: its data map is read on each of its `changed` signals.
    Q_PROPERTY(quarro::AbstractBackend* backend READ backend WRITE setBackend NOTIFY backendChanged)
    // The map item, which takes every published map as it is; none while no map is shown. An item
    // that takes no data maps is refused with a warning.
    Q_PROPERTY(QQuickItem* map READ map WRITE setMap NOTIFY mapChanged)
    // The train list's search text and filter choices: the current indexes of the location and
    // motion boxes, whose values train_filter.h names.
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filterChanged)
    Q_PROPERTY(int location READ location WRITE setLocation NOTIFY filterChanged)
    Q_PROPERTY(int motion READ motion WRITE setMotion NOTIFY filterChanged)

    Q_PROPERTY(QObject* values READ values CONSTANT)
    // The page of tracks, as a list for scripts and as a keyed model for views.
    Q_PROPERTY(QVariantList tracks READ tracks NOTIFY tracksChanged)
    Q_PROPERTY(quarro::KeyedListModel* trackModel READ trackModel CONSTANT)
    Q_PROPERTY(QVariantList stations READ stations NOTIFY stationsChanged)
    // The trains that pass the filter, in the map's order, keyed by id.
    Q_PROPERTY(quarro::KeyedListModel* filteredTrains READ filteredTrains CONSTANT)
    Q_PROPERTY(int filteredTrainCount READ filteredTrainCount NOTIFY trainsFiltered)
    Q_PROPERTY(int trainTotal READ trainTotal NOTIFY trainsFiltered)
    Q_PROPERTY(int reservationCount READ reservationCount NOTIFY usageChanged)
    Q_PROPERTY(int occupationCount READ occupationCount NOTIFY usageChanged)

public:
    explicit LiveFrame(QObject* parent = nullptr);

    AbstractBackend* backend() const { return source; }
    void setBackend(AbstractBackend* backend);
    QQuickItem* map() const { return mapItem; }
    void setMap(QQuickItem* map);
    QString search() const { return query; }
    void setSearch(const QString& text);
    int location() const { return locationChoice; }
    void setLocation(int choice);
    int motion() const { return motionChoice; }
    void setMotion(int choice);

    QObject* values() { return &plainValues; }
    QVariantList tracks() const { return trackList; }
    QVariantList stations() const { return stationList; }
    KeyedListModel* trackModel() { return &pageModel; }
    KeyedListModel* filteredTrains() { return &trainModel; }
    int filteredTrainCount() const { return int(trainModel.rowCount()); }
    int trainTotal() const { return int(trainList.size()); }
    int reservationCount() const { return reservations; }
    int occupationCount() const { return occupations; }

signals:
    void backendChanged();
    void mapChanged();
    void filterChanged();
    void tracksChanged();
    void stationsChanged();
    void trainsFiltered();
    void usageChanged();
    // After each published map has been taken.
    void changed();

private:
    void take();
    void takeValues();
    void takeTrains();
    void takeUsage();
    void feedMap();
    template <typename Value>
    void changeFilter(Value& field, const Value& value);
    void filterTrains();
    static bool replaceList(QVariantList& list, const QVariant& next);

    QPointer<AbstractBackend> source;
    QPointer<QQuickItem> mapItem;
    SnapshotSink* mapSink = nullptr;  // the map item as what takes the maps
    QString query;
    quarro::TrainLocation locationChoice = quarro::TrainLocation::AnyLocation;
    quarro::TrainMotion motionChoice = quarro::TrainMotion::AnyMotion;

    QVariantMap published;
    QQmlPropertyMap plainValues;
    QVariantList trackList;
    QVariantList stationList;
    KeyedListModel pageModel;
    QVariantList trainList;
    KeyedListModel trainModel;
    int reservations = 0;
    int occupations = 0;
};

}  // namespace quarro
