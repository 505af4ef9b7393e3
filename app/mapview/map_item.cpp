#include "mapview/map_item.h"

#include "pipeline/data_map_keys.h"
#include "mapview/frame_marks.h"
#include "mapview/picture_node.h"
#include "mapview/picture_queue.h"
#include "platform/thread_handover.h"

#include <QtCore/QString>
#include <QtCore/QThreadPool>
#include <QtGui/QPainter>
#include <QtQuick/QQuickWindow>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quarro {

namespace {

constexpr double minimumScale = 1e-7;
constexpr double maximumScale = 50;
constexpr double fitMarginVertical = 90;
constexpr double fitMarginHorizontal = 50;
constexpr double focusSpan = 3000;
constexpr double focusMinimumScale = 0.05;
constexpr double hitRadiusSquared = 10.0 * 10.0;

// An extent of one world unit or less would blow the scale up; it counts as one.
double fitScale(double room, double extent) { return extent > 1 ? room / extent : room; }

// Those of the painter the window gives an item that paints itself.
QPainter::RenderHints windowHints(bool smooth) {
    return smooth ? QPainter::Antialiasing | QPainter::TextAntialiasing |
                        QPainter::SmoothPixmapTransform
                  : QPainter::RenderHints();
}

}  // namespace

MapItem::MapItem(QQuickItem* parent)
    : QQuickPaintedItem(parent),
      network(std::make_shared<const MapNetwork>()),
      pictures(std::make_unique<PictureQueue>(*QThreadPool::globalInstance())) {
    setAntialiasing(true);
    connect(pictures.get(), &PictureQueue::pictureFinished, this, [this] {
        handOver(this);
        update();
    });
}

MapItem::~MapItem() = default;

void MapItem::setSnapshotData(const QVariantMap& map) {
    // The map in place is often the last reference to an earlier frame.
    releaseOnPool(*QThreadPool::globalInstance(), std::exchange(snapshotData, map));
    const QByteArray bytes = map.value(quarro::key::MapGeometry).toByteArray();
    if (bytes != geometryBytes) decodeGeometry(bytes);
    ++dataSerial;
    repaint();
    Q_EMIT dataChanged();
}

void MapItem::decodeGeometry(const QByteArray& bytes) {
    geometryBytes = bytes;
    network = decodeNetwork(bytes);
    layerDirty = true;
    if (!viewFitted && !network->trackNodes.empty()) fit();
}

void MapItem::setShowCalculatedPath(bool show) {
    if (show == showCalculatedPath) return;
    showCalculatedPath = show;
    repaint();
    Q_EMIT dataChanged();
}

void MapItem::setSignalSize(double size) {
    if (!std::isfinite(size)) return;
    const double clamped = std::clamp(size, signal_size::smallest, signal_size::largest);
    if (clamped == signalSize) return;
    signalSize = clamped;
    repaint();
    Q_EMIT dataChanged();
}

void MapItem::fit() {
    const std::vector<SdkTrackNode>& trackNodes = network->trackNodes;
    if (trackNodes.empty() || width() < 1 || height() < 1) return;
    double minX = trackNodes.front().x;
    double maxX = minX;
    double minV = -trackNodes.front().y;
    double maxV = minV;
    for (const SdkTrackNode& node : trackNodes) {
        minX = std::min(minX, node.x);
        maxX = std::max(maxX, node.x);
        minV = std::min(minV, -node.y);
        maxV = std::max(maxV, -node.y);
    }
    const double vertical = fitScale(height() - fitMarginVertical, maxV - minV);
    const double horizontal = fitScale(width() - fitMarginHorizontal, maxX - minX);
    view.lookAt({(minX + maxX) / 2, (minV + maxV) / 2},
                std::max(std::min(vertical, horizontal), minimumScale));
    viewFitted = true;
    invalidateLayer();
}

void MapItem::moveView(double x, double y) {
    // A non-finite distance would leave the view unusable until the next fit.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    view.moveBy({x, y});
    invalidateLayer();
}

void MapItem::zoomAt(double factor, double x, double y) {
    // An infinite factor is clamped like any large one; NaN and non-finite points are not.
    if (std::isnan(factor) || !std::isfinite(x) || !std::isfinite(y)) return;
    const double wanted = view.viewScale * factor;
    view.zoomAbout({x, y}, wanted < minimumScale ? minimumScale : std::min(wanted, maximumScale));
    invalidateLayer();
}

void MapItem::focusTrain() {
    const SdkTrackNode* node = findNode(snapshotData.value(quarro::key::SelectedTrackId));
    if (node == nullptr) return;
    view.lookAt({node->x, -node->y},
                std::max(std::min(width(), height()) / focusSpan, focusMinimumScale));
    invalidateLayer();
}

QVariantList MapItem::trainsAt(double x, double y) const {
    struct Hit {
        double distanceSquared;
        QVariant train;
    };
    std::vector<Hit> hits;
    const QVariantList trains = snapshotData.value(quarro::key::Trains).toList();
    for (const QVariant& entry : trains) {
        const QVariantMap train = entry.toMap();
        if (!train.value(quarro::key::Positioned).toBool()) continue;
        const SdkTrackNode* node = findNode(train.value(quarro::key::Track));
        if (node == nullptr) continue;
        const QPointF point = toScreen(*node);
        const double dx = point.x() - x;
        const double dy = point.y() - y;
        const double distanceSquared = dx * dx + dy * dy;
        if (distanceSquared <= hitRadiusSquared) hits.push_back({distanceSquared, entry});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.distanceSquared < b.distanceSquared;
    });
    QVariantList result;
    result.reserve(static_cast<qsizetype>(hits.size()));
    for (const Hit& hit : hits) result.append(hit.train);
    return result;
}

void MapItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    view.size = newGeometry.size();
    if (!viewFitted && !network->trackNodes.empty()) fit();
    invalidateLayer();
}

void MapItem::invalidateLayer() {
    layerDirty = true;
    repaint();
}

// The picture shown is moved and scaled to the new view at the window's next frame; the
// picture of that view is asked for just before it, once for all the changes since the last.
void MapItem::repaint() {
    pictureWanted = true;
    handOver(this);
    polish();
    update();
}

void MapItem::updatePolish() {
    requestPicture(window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0);
}

// Without a network (a status map) the item shows its background alone and no picture is
// drawn: a picture of the background would stand in for the last picture of the network once
// live data is back, until its own picture is drawn, and leave the map blank all that time.
void MapItem::requestPicture(qreal ratio) {
    if (!pictureWanted || network->trackNodes.empty()) return;
    pictureWanted = false;
    pictures->request(takeRequest(), ratio, windowHints(smooth()));
}

void MapItem::paint(QPainter* painter) {
    if (width() < 1 || height() < 1) return;
    pictures->drawer().draw(*painter, takeRequest());
}

// Runs on the render thread while the GUI thread waits, so it reads the item freely. The node
// and its texture stay through a moment without area or a status map: the last picture is
// shown again as soon as the item has a network to show.
QSGNode* MapItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    takeOver(this);
    auto* shown = node != nullptr ? static_cast<PictureNode*>(node) : new PictureNode(*window());
    const QRectF area(0, 0, width(), height());
    const FinishedPicture& picture = pictures->latest();
    if (picture.image.isNull() || network->trackNodes.empty()) {
        shown->showBackground(area);
        return shown;
    }
    shown->show(*window(), picture,
                pictureRect(picture.view, picture.image.deviceIndependentSize(), view), area);
    return shown;
}

MapPictureRequest MapItem::takeRequest() {
    MapPictureRequest request;
    request.network = network;
    request.data = snapshotData;
    request.dataSerial = dataSerial;
    request.view = view;
    request.showCalculatedPath = showCalculatedPath;
    request.signalSize = signalSize;
    request.preparedMarks = preparedMarks;
    request.layerDirty = std::exchange(layerDirty, false);
    return request;
}

QPointF MapItem::toScreen(const SdkTrackNode& node) const { return view.toScreen(node); }

const SdkTrackNode* MapItem::findNode(const QVariant& id) const {
    const std::uint64_t key = readTrackId(id);
    if (key == 0) return nullptr;
    const std::size_t* found = network->nodeIndex.find(key);
    return found == nullptr ? nullptr : &network->trackNodes[*found];
}

}  // namespace quarro
