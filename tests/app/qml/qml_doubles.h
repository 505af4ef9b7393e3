#pragma once

// The window's doubles as the Quick Test suites reach them, under the name `doubles`: the backend
// and the updater to give the window, the data maps to publish, what the backend and the map were
// asked, and what QML printed meanwhile. The maps are the C++ suites' prepared ones (maps::).

#include "window_doubles.h"

#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QmlDoubles : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* backend READ backendObject CONSTANT)
    Q_PROPERTY(QObject* updater READ updaterObject CONSTANT)

public:
    QObject* backendObject() { return &backend; }
    QObject* updaterObject() { return &updater; }

    Q_INVOKABLE void publish(const QVariantMap& map);
    // Each call as "name(arg,...)", since the last time they were taken.
    Q_INVOKABLE QStringList takeBackendCalls();
    // The calls of the map of the window opened last.
    Q_INVOKABLE QStringList takeMapCalls();
    // What the map of the window opened last answers wherever trains are looked for.
    Q_INVOKABLE void setMapHits(const QVariantList& hits);
    // QML warnings and script errors recorded since they were taken last.
    Q_INVOKABLE QStringList takeQmlMessages();
    // How `item` is drawn in its window now, as a digest of its pixels: two looks are equal when
    // every pixel is.
    Q_INVOKABLE QString lookOf(QQuickItem* item) const;

    Q_INVOKABLE QVariantMap train(const QString& id, const QString& name, const QString& track,
                                  double speed) const;
    Q_INVOKABLE QVariantMap track(const QString& id, const QString& station,
                                  const QVariantList& trains) const;
    Q_INVOKABLE QVariantMap live(const QVariantList& trains, const QVariantList& tracks) const;
    Q_INVOKABLE QVariantMap status(const QString& text) const;
    Q_INVOKABLE QVariantMap network() const;

private:
    BackendDouble backend;
    UpdaterDouble updater;
};
