#include "window_doubles.h"

void CallLog::add(const QString& name, const QVariantList& args) {
    QStringList texts;
    for (const QVariant& arg : args) texts << arg.toString();
    entries << name + '(' + texts.join(',') + ')';
}

QStringList CallLog::take() { return std::exchange(entries, {}); }

void BackendDouble::publish(const QVariantMap& map) {
    published = map;
    emit changed();
}

void BackendDouble::connectGame(const QString& pid) {
    log.add("connectGame", {pid});
    asked = true;
    emit changed();
}

void BackendDouble::disconnectGame() {
    log.add("disconnectGame");
    asked = false;
    emit changed();
}

void BackendDouble::setView(int scope, const QString& station, const QString& track, int page) {
    log.add("setView", {scope, station, track, page});
}

void BackendDouble::selectTrain(const QString& train) { log.add("selectTrain", {train}); }

void UpdaterDouble::show(const QString& status, bool ready) {
    statusText = status;
    isReady = ready;
    emit changed();
}

void UpdaterDouble::check() { log.add("check"); }

void UpdaterDouble::restart() { log.add("restart"); }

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
