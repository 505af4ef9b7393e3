#pragma once

// Stand-ins with the Qt-visible interface the window binds to, so the window can be driven
// with prepared data maps and every call it makes can be read back.

#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Every call is written as "name(arg,arg,...)", in call order.
class CallLog {
public:
    void add(const QString& name, const QVariantList& args = {});
    QStringList take();
    const QStringList& calls() const { return entries; }

private:
    QStringList entries;
};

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

// Registered as RailMap; the last one created is reachable through `latest`.
class RailMapDouble : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QVariantMap snapshotData READ snapshotData WRITE setSnapshotData NOTIFY dataChanged)
    Q_PROPERTY(bool showCalculatedPath READ showCalculatedPath WRITE setShowCalculatedPath NOTIFY
                   dataChanged)
    Q_PROPERTY(double signalSize READ signalSize WRITE setSignalSize NOTIFY dataChanged)

public:
    explicit RailMapDouble(QQuickItem* parent = nullptr);
    ~RailMapDouble() override;

    QVariantMap snapshotData() const { return snapshot; }
    void setSnapshotData(const QVariantMap& map);
    bool showCalculatedPath() const { return pathShown; }
    void setShowCalculatedPath(bool shown);
    double signalSize() const { return size; }
    void setSignalSize(double edge);

    Q_INVOKABLE void fit();
    Q_INVOKABLE void moveView(double x, double y);
    Q_INVOKABLE void zoomAt(double factor, double x, double y);
    Q_INVOKABLE void focusTrain();
    Q_INVOKABLE QVariantList trainsAt(double x, double y) const;

    // What trainsAt answers, wherever it is asked.
    QVariantList hits;
    mutable CallLog log;
    static RailMapDouble* latest;

signals:
    void dataChanged();

private:
    QVariantMap snapshot;
    bool pathShown = false;
    double size = 64;
};
