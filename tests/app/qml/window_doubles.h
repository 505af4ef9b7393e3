#pragma once

// The backend and the updater of the types the window declares, driven by the test: the window
// shows the data maps and updater states a test prepares, and every call it makes is logged
// instead of carried out.

#include "call_log.h"
#include "rail_map_double.h"

#include "pipeline/abstract_backend.h"
#include "updater/updater.h"

#include <QObject>
#include <QVariantMap>

// A controller of the contract the window is typed against, with no reader behind it.
class BackendDouble : public quarro::AbstractBackend {
    Q_OBJECT

public:
    BackendDouble();

    QVariantMap data() const override { return published; }
    // As the backend: asked for a game from connectGame until disconnectGame.
    bool connected() const override { return asked; }

    void connectGame(QString pid) override;
    void disconnectGame() override;
    void setView(int scope, QString station, QString track, int page) override;
    void selectTrain(QString train) override;

    // Makes the map the published one and announces it.
    void publish(const QVariantMap& map);

    CallLog log;

private:
    QVariantMap published;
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
