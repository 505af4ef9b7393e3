#pragma once

#include "map_item.h"

// Reads and sets the view state of a map item that has no public accessor for it.
class MapItemProbe {
public:
    explicit MapItemProbe(MapItem& item) : item(item) {}

    double centerX() const { return item.centerX; }
    double centerY() const { return item.centerY; }
    double viewScale() const { return item.viewScale; }
    bool viewFitted() const { return item.viewFitted; }
    bool layerDirty() const { return item.layerDirty; }
    const QImage& staticLayer() const { return item.staticLayer; }
    const std::vector<SdkTrackNode>& trackNodes() const { return item.trackNodes; }
    const std::vector<std::uint32_t>& nodeDegree() const { return item.nodeDegree; }
    const TrackNodeIndex& nodeIndex() const { return item.nodeIndex; }
    const QHash<QString, QImage>& textureCache() const { return item.textureCache; }
    QPointF toScreen(const SdkTrackNode& node) const { return item.toScreen(node); }

    // Off, every overlay mark is drawn straight onto the painter instead of from a stamp.
    void setPreparedMarks(bool prepared) { item.preparedMarks = prepared; }

    // Fixes the view so that no automatic fit moves it afterwards.
    void setView(double centerX, double centerY, double scale) {
        item.centerX = centerX;
        item.centerY = centerY;
        item.viewScale = scale;
        item.viewFitted = true;
        item.layerDirty = true;
    }

private:
    MapItem& item;
};
