#include "window_doubles.h"

#include "pipeline/data_map.h"

// Disconnected, as the backend starts.
BackendDouble::BackendDouble() : published(quarro::makeStatusData(QStringLiteral("Déconnecté"))) {}

void BackendDouble::connectGame(QString pid) {
    log.add("connectGame", {pid});
    asked = true;
    emit changed();
}

void BackendDouble::disconnectGame() {
    log.add("disconnectGame");
    asked = false;
    emit changed();
}

void BackendDouble::setView(int scope, QString station, QString track, int page) {
    log.add("setView", {scope, station, track, page});
}

void BackendDouble::selectTrain(QString train) { log.add("selectTrain", {train}); }

void BackendDouble::publish(const QVariantMap& map) {
    published = map;
    emit changed();
}

void UpdaterDouble::show(const QString& status, bool ready) {
    statusText = status;
    isReady = ready;
    emit changed();
}

void UpdaterDouble::check() { log.add("check"); }

void UpdaterDouble::restart() { log.add("restart"); }
