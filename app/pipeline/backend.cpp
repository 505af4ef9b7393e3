#include "pipeline/backend.h"

#include "pipeline/data_map.h"
#include "pipeline/data_map_edits.h"
#include "pipeline/data_map_keys.h"
#include "platform/thread_handover.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace quarro {

namespace {

constexpr int staleAfterMs = 1500;
// Making the stale form of the largest network's signals takes some 40 ms on an idle core; half
// a second ahead leaves room for a loaded machine, and a reader that delivers a frame every
// 250 to 700 ms seldom lets the preparation start in vain.
constexpr int prepareStaleFormAfterMs = 1000;

std::uint64_t parseHexId(const QString& text) { return text.toULongLong(nullptr, 16); }

}  // namespace

Backend::Backend(QObject* parent)
    : AbstractBackend(parent), published(makeStatusData(QStringLiteral("Déconnecté"))) {
    staleTimer.setSingleShot(true);
    staleTimer.setInterval(staleAfterMs);
    connect(&staleTimer, &QTimer::timeout, this, &Backend::onStale);
    preparationTimer.setSingleShot(true);
    preparationTimer.setInterval(prepareStaleFormAfterMs);
    connect(&preparationTimer, &QTimer::timeout, this, &Backend::prepareStaleForm);
    // Delivered on this thread, as an automatic connection would, with the hand-over named.
    connectHandedOver(
        &reader, &ReaderThread::received, this,
        [this](std::uint64_t token, const QVariantMap& frame) { onReceived(token, frame); });
    reader.start(QThread::InheritPriority);
}

Backend::~Backend() {
    // The reader closes its library session on its way out; there is no time limit.
    reader.requestInterruption();
    reader.wait();
}

QVariantMap Backend::data() const { return published; }

void Backend::connectGame(QString pid) {
    const QString trimmed = pid.trimmed();
    std::uint64_t processId = 0;
    if (!trimmed.isEmpty()) {
        bool parsed = false;
        processId = trimmed.toULongLong(&parsed, 10);
        if (!parsed || processId == 0 || processId > std::numeric_limits<std::uint32_t>::max()) {
            disconnectGame();
            publish(makeStatusData(QStringLiteral("PID invalide")));
            return;
        }
    }
    ++connectGeneration;
    reader.request.exchange((connectGeneration << 32) | processId);
    stopStaleness();
    publish(makeStatusData(QStringLiteral("Connexion…")));
}

bool Backend::connected() const { return reader.request.load() != 0; }

void Backend::disconnectGame() {
    reader.request.exchange(0);
    stopStaleness();
    publish(makeStatusData(QStringLiteral("Déconnecté")));
}

void Backend::setView(int scope, QString station, QString track, int page) {
    const std::lock_guard lock(reader.viewLock);
    ++reader.view.viewRevision;
    reader.view.scope = ViewScope(std::clamp<int>(scope, view_scope::first, view_scope::last));
    reader.view.page = std::max(page, 0);
    reader.view.stationId = parseHexId(station);
    reader.view.trackId = parseHexId(track);
}

void Backend::selectTrain(QString train) {
    const std::uint64_t id = parseHexId(train);
    {
        const std::lock_guard lock(reader.viewLock);
        ++reader.view.viewRevision;
        reader.view.selectedTrainId = id;
    }
    stopStaleness();
    resetPath(published, false);
    resetUsage(published, false);
    markPublishedSignalsStale();

    const QString selectedId = id != 0 ? hexId(id) : QString();
    QString selectedTrack;
    QString selectedName;
    for (const QVariant& entry : published.value(key::Trains).toList()) {
        const QVariantMap trainMap = entry.toMap();
        if (trainMap.value(key::Id) == QVariant(selectedId)) {
            selectedTrack = trainMap.value(key::Track).toString();
            selectedName = trainMap.value(key::Name).toString();
            break;
        }
    }
    published[key::SelectedTrainId] = selectedId;
    published[key::SelectedTrackId] = selectedTrack;
    published[key::SelectedTrain] = selectedName;
    Q_EMIT changed();
}

void Backend::onReceived(std::uint64_t token, const QVariantMap& frame) {
    reader.frameInFlight.exchange(false);
    const QString revisionKey = key::ViewRevision;
    if (frame.contains(revisionKey)) {
        const std::lock_guard lock(reader.viewLock);
        if (frame.value(revisionKey).toULongLong() != reader.view.viewRevision) return;
    }
    if (token != reader.request.load()) return;

    QVariantMap taken = frame;
    const bool keepsPath = taken.value(key::Live).toBool() &&
                           taken.value(key::PathAvailable).toBool() &&
                           !taken.value(key::SelectedTrainId).toString().isEmpty();
    if (!keepsPath) resetPath(taken, false);
    stopStaleness();
    if (taken.value(key::Live).toBool()) {
        staleTimer.start();
        preparationTimer.start();
    }
    publish(taken);
}

void Backend::onStale() {
    if (!published.value(key::Live).toBool()) return;
    resetPath(published, true);
    resetUsage(published, true);
    markPublishedSignalsStale();
    Q_EMIT changed();
}

// Starts making the stale form of the published map's signals while the map is still fresh:
// the signals that did not change since the last edit keep the stale maps that edit made.
void Backend::prepareStaleForm() {
    if (published.value(key::Live).toBool())
        preparation.start(published.value(key::MapSignals).toList(), lastStaleEdit);
}

// The stale form prepared for the published map fits it whole; otherwise the last edit's maps
// serve every signal that did not change since.
void Backend::markPublishedSignalsStale() {
    const QVariantList signalsBefore = published.value(key::MapSignals).toList();
    const StaleSignalMemo prepared = preparation.take(signalsBefore);
    markSignalsStale(published, prepared.after.isEmpty() ? lastStaleEdit : prepared);
    lastStaleEdit = StaleSignalMemo{signalsBefore, published.value(key::MapSignals).toList()};
}

void Backend::publish(const QVariantMap& replacement) {
    published = replacement;
    // What was prepared for the map replaced is of no more use.
    preparation.drop();
    // A map without game data lets the last session's signal maps go.
    if (!published.value(key::Live).toBool()) lastStaleEdit = StaleSignalMemo{};
    Q_EMIT changed();
}

void Backend::stopStaleness() {
    staleTimer.stop();
    preparationTimer.stop();
}

}  // namespace quarro
