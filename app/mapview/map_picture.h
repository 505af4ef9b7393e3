#pragma once

#include "mapview/frame_marks.h"
#include "mapview/map_stamps.h"
#include "mapview/map_network.h"
#include "mapview/map_view.h"
#include "mapview/signal_size.h"

#include <QtCore/QHash>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace quarro {

class OverlayCanvas;
class PlacedTextures;

// Everything one picture of the map is drawn from, copied when it is asked for, so that it can
// be drawn on another thread while the item moves on.
struct MapPictureRequest {
    std::shared_ptr<const MapNetwork> network;
    QVariantMap data;
    // Raised with every data map written, so that its marks are resolved once.
    std::uint64_t dataSerial = 0;
    MapView view;
    bool showCalculatedPath = false;
    double signalSize = signal_size::initial;
    // Off, every overlay mark is drawn straight onto the painter instead of from a stamp.
    bool preparedMarks = true;
    // The static layer is drawn anew even when it was drawn for this network and view.
    bool layerDirty = false;
};

// Draws pictures of the map, one at a time, on whichever thread asks. What it keeps between
// pictures (the static layer, the resolved marks, the stamps, the decoded textures) is its own.
class MapPicture {
public:
    MapPicture();
    ~MapPicture();
    MapPicture(const MapPicture&) = delete;
    MapPicture& operator=(const MapPicture&) = delete;

    // Draws the map onto painter in item coordinates, at the pixel ratio of the painter's
    // device. Answers false when cancelled was set before the overlays or the signals, with
    // the picture left unfinished.
    bool draw(QPainter& painter, const MapPictureRequest& request,
              const std::atomic<bool>* cancelled = nullptr);

    const QImage& layer() const { return staticLayer; }
    const QHash<QString, QImage>& textures() const { return textureCache; }

private:
    void adopt(const MapPictureRequest& request);
    bool layerFits(const MapPictureRequest& request, QSize pixels, qreal ratio) const;

    double width() const { return view.size.width(); }
    double height() const { return view.size.height(); }
    QPointF toScreen(const SdkTrackNode& node) const { return view.toScreen(node); }
    QPointF nodePoint(std::uint32_t node) const { return toScreen(network->trackNodes[node]); }
    bool isVisible(QPointF point) const;

    void rebuildStaticLayer(QSize pixels, qreal ratio);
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

    // Of the picture being drawn.
    std::shared_ptr<const MapNetwork> network;
    MapView view;
    double viewScale = 1.0;
    bool showCalculatedPath = false;
    double signalSize = signal_size::initial;

    // Worked out once per data map: the overlays' marks by record position.
    FrameMarks frameMarks;
    std::uint64_t marksSerial = 0;
    std::shared_ptr<const MapNetwork> marksNetwork;

    // The static layer and what it was drawn for.
    QImage staticLayer;
    std::shared_ptr<const MapNetwork> layerNetwork;
    MapView layerView;

    QHash<QString, QImage> textureCache;
    std::unique_ptr<MapStamps> stamps;
    QImage overlayImage;
};

}  // namespace quarro
