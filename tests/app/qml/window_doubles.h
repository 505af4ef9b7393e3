#pragma once

// The backend and the updater of the types the window declares, driven by the test: the window
// shows the data maps and updater states a test prepares, and every call it makes is logged
// instead of carried out. QML reaches their members by name, through the most derived class, so
// the members declared here answer the window in place of their bases' ones.

#include "call_log.h"
#include "rail_map_double.h"

#include "pipeline/backend.h"
#include "updater/updater.h"

#include <QObject>
#include <QVariantMap>

// Its reader thread stays idle: no game is ever asked for.
class BackendDouble : public quarro::Backend {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY changed)

public:
    // As the backend: asked for a game from connectGame until disconnectGame.
    bool connected() const { return asked; }
    void publish(const QVariantMap& map) { Backend::publish(map); }

    Q_INVOKABLE void connectGame(const QString& pid);
    Q_INVOKABLE void disconnectGame();
    Q_INVOKABLE void setView(int scope, const QString& station, const QString& track, int page);
    Q_INVOKABLE void selectTrain(const QString& train);

    CallLog log;

private:
    bool asked = false;
};

// It finds no update feed and would check first in an hour: it never goes on the network.
class UpdaterDouble : public quarro::Updater {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)

public:
    UpdaterDouble();

    QString status() const { return statusText; }
    bool ready() const { return isReady; }
    void show(const QString& status, bool ready);

    Q_INVOKABLE void check();
    Q_INVOKABLE void restart();

    CallLog log;

private:
    QString statusText;
    bool isReady = false;
};
