#include "map_item.h"

#include "data_map_keys.h"

#include <QtCore/QString>

#include <algorithm>
#include <cmath>

namespace {

constexpr double minimumScale = 1e-7;
constexpr double maximumScale = 50;
constexpr double fitMarginVertical = 90;
constexpr double fitMarginHorizontal = 50;
constexpr double focusSpan = 3000;
constexpr double focusMinimumScale = 0.05;
constexpr double hitRadiusSquared = 10.0 * 10.0;
constexpr double smallestSignalSize = 24;
constexpr double largestSignalSize = 96;

// An extent of one world unit or less would blow the scale up; it counts as one.
double fitScale(double room, double extent) { return extent > 1 ? room / extent : room; }

}  // namespace

MapItem::MapItem(QQuickItem* parent)
    : QQuickPaintedItem(parent), stamps(std::make_unique<MapStamps>()) {
    setAntialiasing(true);
}

MapItem::~MapItem() = default;

void MapItem::setSnapshotData(const QVariantMap& map) {
    snapshotData = map;
    const QByteArray bytes = map.value(quarro::key::MapGeometry).toByteArray();
    if (bytes != geometryBytes) decodeGeometry(bytes);
    resolveFrameMarks(snapshotData, nodeIndex, frameMarks);
    update();
    Q_EMIT dataChanged();
}

void MapItem::decodeGeometry(const QByteArray& bytes) {
    geometryBytes = bytes;
    trackNodes = decodeTrackNodes(bytes);
    indexTrackNodes(trackNodes, nodeIndex);
    linkPairs = linkedPairs(trackNodes, nodeIndex);
    nodeDegree = countLinks(trackNodes.size(), linkPairs);
    layerDirty = true;
    if (!viewFitted && !trackNodes.empty()) fit();
}

void MapItem::setShowCalculatedPath(bool show) {
    if (show == showCalculatedPath) return;
    showCalculatedPath = show;
    update();
    Q_EMIT dataChanged();
}

void MapItem::setSignalSize(double size) {
    if (!std::isfinite(size)) return;
    const double clamped = std::clamp(size, smallestSignalSize, largestSignalSize);
    if (clamped == signalSize) return;
    signalSize = clamped;
    update();
    Q_EMIT dataChanged();
}

void MapItem::fit() {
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
    centerX = (minX + maxX) / 2;
    centerY = (minV + maxV) / 2;
    const double vertical = fitScale(height() - fitMarginVertical, maxV - minV);
    const double horizontal = fitScale(width() - fitMarginHorizontal, maxX - minX);
    viewScale = std::max(std::min(vertical, horizontal), minimumScale);
    viewFitted = true;
    invalidateLayer();
}

void MapItem::moveView(double x, double y) {
    // A non-finite distance would leave the view unusable until the next fit.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    centerX -= x / viewScale;
    centerY -= y / viewScale;
    invalidateLayer();
}

void MapItem::zoomAt(double factor, double x, double y) {
    // An infinite factor is clamped like any large one; NaN and non-finite points are not.
    if (std::isnan(factor) || !std::isfinite(x) || !std::isfinite(y)) return;
    const double dx = x - width() / 2;
    const double dy = y - height() / 2;
    const double wanted = viewScale * factor;
    const double scale = wanted < minimumScale ? minimumScale : std::min(wanted, maximumScale);
    centerX = centerX + dx / viewScale - dx / scale;
    centerY = centerY + dy / viewScale - dy / scale;
    viewScale = scale;
    invalidateLayer();
}

void MapItem::focusTrain() {
    const SdkTrackNode* node = findNode(snapshotData.value(quarro::key::SelectedTrackId));
    if (node == nullptr) return;
    centerX = node->x;
    centerY = -node->y;
    viewScale = std::max(std::min(width(), height()) / focusSpan, focusMinimumScale);
    invalidateLayer();
}

QVariantList MapItem::trainsAt(double x, double y) const {
    struct Hit {
        double distanceSquared;
        qsizetype entry;
    };
    std::vector<Hit> hits;
    for (const TrainMark& train : frameMarks.trains) {
        const QPointF point = nodePoint(train.node);
        const double dx = point.x() - x;
        const double dy = point.y() - y;
        const double distanceSquared = dx * dx + dy * dy;
        if (distanceSquared <= hitRadiusSquared) hits.push_back({distanceSquared, train.entry});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.distanceSquared < b.distanceSquared;
    });
    const QVariantList trains = snapshotData.value(quarro::key::Trains).toList();
    QVariantList result;
    result.reserve(static_cast<qsizetype>(hits.size()));
    for (const Hit& hit : hits) result.append(trains.at(hit.entry));
    return result;
}

void MapItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (!viewFitted && !trackNodes.empty()) fit();
    invalidateLayer();
}

void MapItem::invalidateLayer() {
    layerDirty = true;
    update();
}

QPointF MapItem::toScreen(const SdkTrackNode& node) const {
    return {(node.x - centerX) * viewScale + width() / 2,
            (-node.y - centerY) * viewScale + height() / 2};
}

const SdkTrackNode* MapItem::findNode(const QVariant& id) const {
    const std::uint64_t key = readTrackId(id);
    if (key == 0) return nullptr;
    const std::size_t* found = nodeIndex.find(key);
    return found == nullptr ? nullptr : &trackNodes[*found];
}
