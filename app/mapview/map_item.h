#pragma once

#include "mapview/map_network.h"
#include "mapview/map_picture.h"
#include "mapview/signal_size.h"
#include "mapview/snapshot_sink.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <QtQuick/QQuickPaintedItem>

#include <cstdint>
#include <memory>

class QPainter;
class QSGNode;

namespace quarro {

class PictureQueue;

// The live network map: a schematic view of every track point with the selected train's
// path and usage, the occupations, the signals and the trains drawn over a cached layer.
// In a window the map is drawn on a worker thread; the item shows the latest picture drawn,
// moved and scaled to the view the user has now, until the picture of that view is drawn.
// QML knows it as RailMap, in the module Quarro.Map that this library backs. Which thread owns
// what, what crosses threads and how a picture ends: README.md beside this file.
class MapItem : public QQuickPaintedItem, public SnapshotSink {
    Q_OBJECT
    QML_NAMED_ELEMENT(RailMap)
    Q_INTERFACES(quarro::SnapshotSink)
    Q_PROPERTY(
        QVariantMap snapshotData MEMBER snapshotData WRITE setSnapshotData NOTIFY dataChanged)
    Q_PROPERTY(bool showCalculatedPath MEMBER showCalculatedPath WRITE setShowCalculatedPath NOTIFY
                   dataChanged)
    Q_PROPERTY(double signalSize MEMBER signalSize WRITE setSignalSize NOTIFY dataChanged)

public:
    explicit MapItem(QQuickItem* parent = nullptr);
    ~MapItem() override;

    void setSnapshotData(const QVariantMap& map) override;
    void setShowCalculatedPath(bool show);
    void setSignalSize(double size);

    Q_INVOKABLE void fit();
    Q_INVOKABLE void moveView(double x, double y);
    Q_INVOKABLE void zoomAt(double factor, double x, double y);
    Q_INVOKABLE void focusTrain();
    Q_INVOKABLE QVariantList trainsAt(double x, double y) const;

    // Draws the map for the current view and data at once, onto painter.
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void dataChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;

private:
    friend class MapItemProbe;

    void decodeGeometry(const QByteArray& bytes);
    void invalidateLayer();
    // Asks for a picture of what the item shows now, made before the window's next frame.
    void repaint();
    void requestPicture(qreal ratio);
    MapPictureRequest takeRequest();

    QPointF toScreen(const SdkTrackNode& node) const;
    const SdkTrackNode* findNode(const QVariant& id) const;

    QVariantMap snapshotData;
    QByteArray geometryBytes;
    std::shared_ptr<const MapNetwork> network;
    std::uint64_t dataSerial = 0;
    // Its size follows the item's.
    MapView view;
    bool viewFitted = false;
    bool layerDirty = true;
    bool showCalculatedPath = false;
    double signalSize = signal_size::initial;
    // Overlay marks are copied from prepared stamps; off, each is drawn anew.
    bool preparedMarks = true;
    bool pictureWanted = false;
    std::unique_ptr<PictureQueue> pictures;
};

}  // namespace quarro
