#pragma once

#include "call_log.h"

#include "mapview/snapshot_sink.h"

#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>
#include <QVariantList>
#include <QVariantMap>

// RailMap of the tests' own Quarro.Map module; the last one created is reachable through
// `latest`.
class RailMapDouble : public QQuickItem, public quarro::SnapshotSink {
    Q_OBJECT
    QML_NAMED_ELEMENT(RailMap)
    Q_INTERFACES(quarro::SnapshotSink)
    Q_PROPERTY(QVariantMap snapshotData READ snapshotData WRITE setSnapshotData NOTIFY dataChanged)
    Q_PROPERTY(bool showCalculatedPath READ showCalculatedPath WRITE setShowCalculatedPath NOTIFY
                   dataChanged)
    Q_PROPERTY(double signalSize READ signalSize WRITE setSignalSize NOTIFY dataChanged)

public:
    explicit RailMapDouble(QQuickItem* parent = nullptr);
    ~RailMapDouble() override;

    QVariantMap snapshotData() const { return snapshot; }
    void setSnapshotData(const QVariantMap& map) override;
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
