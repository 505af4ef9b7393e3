#pragma once

// Stand-ins with the Qt-visible interface the window binds to, so the window can be driven
// with prepared data maps and every call it makes can be read back.

#include "call_log.h"
#include "rail_map_double.h"

#include <QObject>
#include <QVariantMap>

class BackendDouble : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap data READ data NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)

public:
    QVariantMap data() const { return published; }
    // As the backend: asked for a game from connectGame until disconnectGame.
    bool connected() const { return asked; }
    void publish(const QVariantMap& map);

    Q_INVOKABLE void connectGame(const QString& pid);
    Q_INVOKABLE void disconnectGame();
    Q_INVOKABLE void setView(int scope, const QString& station, const QString& track, int page);
    Q_INVOKABLE void selectTrain(const QString& train);

    CallLog log;

signals:
    void changed();

private:
    QVariantMap published;
    bool asked = false;
};

class UpdaterDouble : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)

public:
    QString status() const { return statusText; }
    bool ready() const { return isReady; }
    void show(const QString& status, bool ready);

    Q_INVOKABLE void check();
    Q_INVOKABLE void restart();

    CallLog log;

signals:
    void changed();

private:
    QString statusText;
    bool isReady = false;
};
