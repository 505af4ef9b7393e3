#pragma once

#include "frame_marks.h"
#include "map_marks.h"
#include "track_nodes.h"

#include <QtCore/QHash>
#include <QtCore/QRectF>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtQmlIntegration/qqmlintegration.h>
#include <QtQuick/QQuickPaintedItem>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class OverlayCanvas;
class PlacedTextures;
class QPainter;

// The live network map: a schematic view of every track point with the selected train's
// path and usage, the occupations, the signals and the trains drawn over a cached layer.
// QML knows it as RailMap, in the module Quarro.Map that this library backs.
class MapItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(RailMap)
    Q_PROPERTY(
        QVariantMap snapshotData MEMBER snapshotData WRITE setSnapshotData NOTIFY dataChanged)
    Q_PROPERTY(bool showCalculatedPath MEMBER showCalculatedPath WRITE setShowCalculatedPath NOTIFY
                   dataChanged)
    Q_PROPERTY(double signalSize MEMBER signalSize WRITE setSignalSize NOTIFY dataChanged)

public:
    explicit MapItem(QQuickItem* parent = nullptr);
    ~MapItem() override;

    void setSnapshotData(const QVariantMap& map);
    void setShowCalculatedPath(bool show);
    void setSignalSize(double size);

    Q_INVOKABLE void fit();
    Q_INVOKABLE void moveView(double x, double y);
    Q_INVOKABLE void zoomAt(double factor, double x, double y);
    Q_INVOKABLE void focusTrain();
    Q_INVOKABLE QVariantList trainsAt(double x, double y) const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void dataChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    friend class MapItemProbe;

    void decodeGeometry(const QByteArray& bytes);
    void invalidateLayer();

    QPointF toScreen(const SdkTrackNode& node) const;
    QPointF nodePoint(std::uint32_t node) const { return toScreen(trackNodes[node]); }
    const SdkTrackNode* findNode(const QVariant& id) const;
    bool isVisible(QPointF point) const;

    void rebuildStaticLayer();
    void drawLinks(QPainter& painter) const;
    void drawJunctions(QPainter& painter) const;
    void drawPath(OverlayCanvas& canvas);
    void drawUsage(OverlayCanvas& canvas, const std::vector<std::uint32_t>& nodes,
                   StampSet& mark) const;
    void drawSignals(OverlayCanvas& canvas);
    void drawTexture(OverlayCanvas& canvas, QPointF point, bool marker, const QImage& image,
                     PlacedTextures& placedTextures) const;
    void drawTrains(OverlayCanvas& canvas);
    QImage loadTexture(const QString& path);

    QVariantMap snapshotData;
    QByteArray geometryBytes;
    std::vector<SdkTrackNode> trackNodes;
    std::vector<std::uint32_t> nodeDegree;
    TrackNodeIndex nodeIndex;
    // Worked out with each new network: the segments of the static layer.
    std::vector<LinkedPair> linkPairs;
    // Worked out with each data map: the overlays' marks by record position.
    FrameMarks frameMarks;
    double centerX = 0;
    double centerY = 0;
    double viewScale = 1.0;
    bool viewFitted = false;
    bool layerDirty = true;
    QImage staticLayer;
    QHash<QString, QImage> textureCache;
    bool showCalculatedPath = false;
    double signalSize = 64.0;
    // Overlay marks are copied from stamps into overlayImage; off, each is drawn anew.
    bool preparedMarks = true;
    std::unique_ptr<MapStamps> stamps;
    QImage overlayImage;
};
