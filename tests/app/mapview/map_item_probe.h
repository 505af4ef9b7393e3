#pragma once

#include "mapview/map_item.h"
#include "mapview/picture_queue.h"

#include <QtCore/QThreadPool>

#include <memory>

namespace quarro {

// Reads and sets the view state of a map item that has no public accessor for it.
class MapItemProbe {
public:
    explicit MapItemProbe(MapItem& item) : item(item) {}

    double centerX() const { return item.view.centerX; }
    double centerY() const { return item.view.centerY; }
    double viewScale() const { return item.view.viewScale; }
    bool viewFitted() const { return item.viewFitted; }
    bool layerDirty() const { return item.layerDirty; }
    const QImage& staticLayer() const { return item.pictures->drawer().layer(); }
    const std::vector<SdkTrackNode>& trackNodes() const { return item.network->trackNodes; }
    const std::vector<std::uint32_t>& nodeDegree() const { return item.network->nodeDegree; }
    const TrackNodeIndex& nodeIndex() const { return item.network->nodeIndex; }
    const QHash<QString, QImage>& textureCache() const {
        return item.pictures->drawer().textures();
    }
    QPointF toScreen(const SdkTrackNode& node) const { return item.toScreen(node); }

    // From now on the item's pictures are drawn on a thread of pool, which the test may hold.
    void drawPicturesOn(QThreadPool& pool) {
        item.pictures = std::make_unique<PictureQueue>(pool);
        QObject::connect(item.pictures.get(), &PictureQueue::pictureFinished, &item,
                         &QQuickItem::update);
    }

    // Off, every overlay mark is drawn straight onto the painter instead of from a stamp.
    void setPreparedMarks(bool prepared) { item.preparedMarks = prepared; }

    // Fixes the view so that no automatic fit moves it afterwards.
    void setView(double centerX, double centerY, double scale) {
        item.view.lookAt({centerX, centerY}, scale);
        item.viewFitted = true;
        item.layerDirty = true;
    }

    // The picture a window would be given for what the item shows now, at that pixel ratio,
    // once it is drawn; none before the first change that asks for one.
    const FinishedPicture& finishedPicture(qreal ratio) {
        item.requestPicture(ratio);
        item.pictures->wait();
        return item.pictures->latest();
    }

private:
    MapItem& item;
};

}  // namespace quarro
