#pragma once

#include "track_nodes.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtQuick/QQuickPaintedItem>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;

// The live network map: a schematic view of every track point with the selected train's
// path and usage, the occupations, the signals and the trains drawn over a cached layer.
class MapItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap snapshotData MEMBER snapshotData WRITE setSnapshotData NOTIFY dataChanged)
    Q_PROPERTY(bool showCalculatedPath MEMBER showCalculatedPath WRITE setShowCalculatedPath NOTIFY dataChanged)
    Q_PROPERTY(double signalSize MEMBER signalSize WRITE setSignalSize NOTIFY dataChanged)

public:
    explicit MapItem(QQuickItem *parent = nullptr);
    ~MapItem() override;

    void setSnapshotData(const QVariantMap &map);
    void setShowCalculatedPath(bool show);
    void setSignalSize(double size);

    Q_INVOKABLE void fit();
    Q_INVOKABLE void moveView(double x, double y);
    Q_INVOKABLE void zoomAt(double factor, double x, double y);
    Q_INVOKABLE void focusTrain();
    Q_INVOKABLE QVariantList trainsAt(double x, double y) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void dataChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    friend class MapItemProbe;

    void decodeGeometry(const QByteArray &bytes);
    void invalidateLayer();
    struct PlacedTrain
    {
        QVariant entry;
        QVariantMap fields;
        QPointF point;
    };

    QPointF toScreen(const SdkTrackNode &node) const;
    const SdkTrackNode *findNode(const QVariant &id) const;
    std::optional<QPointF> trackPoint(const QVariant &id) const;
    bool isVisible(QPointF point) const;
    std::optional<QPointF> visibleTrackPoint(const QVariant &id) const;
    std::vector<PlacedTrain> placedTrains() const;

    void rebuildStaticLayer();
    void drawLinks(QPainter &painter) const;
    void drawJunctions(QPainter &painter) const;
    void drawPath(QPainter *painter) const;
    void drawUsage(QPainter *painter, const QString &listKey, const QString &availableKey,
                   const QColor &color, bool squares) const;
    void drawSignals(QPainter *painter);
    void drawTexture(QPainter *painter, QPointF point, const QImage &image,
                     QList<QRectF> &placedTextures) const;
    void drawSignalGlyph(QPainter *painter, QPointF point, const QVariantMap &signal) const;
    void drawTrains(QPainter *painter) const;
    QImage loadTexture(const QString &path);

    QVariantMap snapshotData;
    QByteArray geometryBytes;
    std::vector<SdkTrackNode> trackNodes;
    std::vector<std::uint32_t> nodeDegree;
    std::unordered_map<std::uint64_t, std::size_t> nodeIndex;
    double centerX = 0;
    double centerY = 0;
    double viewScale = 1.0;
    bool viewFitted = false;
    bool layerDirty = true;
    QImage staticLayer;
    QHash<QString, QImage> textureCache;
    bool showCalculatedPath = false;
    double signalSize = 64.0;
};
