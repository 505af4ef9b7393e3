#pragma once

// The backend and the updater of the types the window declares, driven by the test: the window
// shows the data maps and updater states a test prepares, and every call it makes is logged
// instead of carried out.

#include "call_log.h"
#include "rail_map_double.h"

#include "pipeline/abstract_backend.h"
#include "updater/abstract_updater.h"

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

// An updater of the contract the window is typed against, with no network behind it.
class UpdaterDouble : public quarro::AbstractUpdater {
    Q_OBJECT

public:
    QString status() const override { return statusText; }
    bool ready() const override { return isReady; }
    void show(const QString& status, bool ready);

    void check() override;
    void restart() override;

    CallLog log;

private:
    QString statusText;
    bool isReady = false;
};
