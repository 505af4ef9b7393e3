#include "rail_map_double.h"

RailMapDouble* RailMapDouble::latest = nullptr;

RailMapDouble::RailMapDouble(QQuickItem* parent) : QQuickItem(parent) { latest = this; }

RailMapDouble::~RailMapDouble() {
    if (latest == this) latest = nullptr;
}

void RailMapDouble::setSnapshotData(const QVariantMap& map) {
    snapshot = map;
    emit dataChanged();
}

void RailMapDouble::setShowCalculatedPath(bool shown) {
    pathShown = shown;
    emit dataChanged();
}

void RailMapDouble::setSignalSize(double edge) {
    size = edge;
    emit dataChanged();
}

void RailMapDouble::fit() { log.add("fit"); }

void RailMapDouble::moveView(double x, double y) { log.add("moveView", {x, y}); }

void RailMapDouble::zoomAt(double factor, double x, double y) { log.add("zoomAt", {factor, x, y}); }

void RailMapDouble::focusTrain() { log.add("focusTrain"); }

QVariantList RailMapDouble::trainsAt(double x, double y) const {
    log.add("trainsAt", {x, y});
    return hits;
}
