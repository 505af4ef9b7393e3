#include "selftest/live_frame_check.h"

#include "pipeline/data_map_keys.h"

#include <QDebug>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QVariantList>

#include <cstdio>

namespace quarro {

namespace {

// Texture files are only checked for being decodable, so a small decode is enough.
constexpr QSize textureDecodeSize(64, 64);

QString firstTrainPosition(const QVariantMap& data) {
    const QVariantList trains = data.value(key::Trains).toList();
    if (trains.isEmpty()) return {};
    const QVariantMap train = trains.first().toMap();
    return train.value(key::Track).toString() +
           QString::number(train.value(key::Fraction).toDouble(), 'g', 16);
}

bool everySignalHasTexture(const QVariantMap& data) {
    const QVariant textures = data.value(key::SignalTextureCount);
    return textures.toInt() > 0 && textures == data.value(key::SignalCount);
}

// A file that fails is not remembered, so it is tried, and warned about, on every change.
void decodeNewTextures(SelfTestState& state, const QVariantMap& data) {
    const QVariantList signalMaps = data.value(key::MapSignals).toList();
    for (const QVariant& entry : signalMaps) {
        const QString path = entry.toMap().value(key::TexturePath).toString();
        if (path.isEmpty() || state.decodedTextures.contains(path)) continue;
        QImageReader reader(path);
        reader.setAutoDetectImageFormat(true);
        reader.setScaledSize(textureDecodeSize);
        if (reader.read().isNull()) {
            qWarning() << "Texture decode failed" << path << reader.errorString();
            state.decodeFailed = true;
        } else {
            state.decodedTextures.insert(path);
        }
    }
}

void printLiveLine(const SelfTestState& state, const QVariantMap& data) {
    std::printf(
        "LIVE %d signal_states=%d capture_ms=%lld reserved=%lld available=%d occupied=%lld "
        "available=%d\n",
        state.frames, data.value(key::SignalStateCount).toInt(),
        data.value(key::CaptureMs).toLongLong(),
        static_cast<long long>(data.value(key::MapReservations).toList().size()),
        data.value(key::ReservationsAvailable).toBool() ? 1 : 0,
        static_cast<long long>(data.value(key::MapOccupations).toList().size()),
        data.value(key::OccupationsAvailable).toBool() ? 1 : 0);
    std::fflush(stdout);
}

void logLiveFrame(const SelfTestState& state, const QVariantMap& data) {
    qInfo() << "LIVE" << state.frames << data.value(key::Updated) << "captureMs"
            << data.value(key::CaptureMs) << "positioned" << data.value(key::PositionedCount)
            << "reservations" << data.value(key::ReservationsAvailable)
            << data.value(key::MapReservations).toList().size() << "occupation"
            << data.value(key::OccupationsAvailable)
            << data.value(key::MapOccupations).toList().size();
}

}  // namespace

void verifyLiveFrame(SelfTestState& state, const QVariantMap& data) {
    if (!data.value(key::Live).toBool()) {
        qInfo() << "WAIT" << data.value(key::Status);
        return;
    }
    ++state.frames;
    const QString position = firstTrainPosition(data);
    if (!position.isNull()) state.positions.insert(position);
    if (data.value(key::ReservationsAvailable).toBool() &&
        data.value(key::OccupationsAvailable).toBool())
        ++state.usageFrames;
    if (state.verifyTextures) {
        if (everySignalHasTexture(data)) ++state.textureFrames;
        decodeNewTextures(state, data);
    }
    printLiveLine(state, data);
    logLiveFrame(state, data);
}

}  // namespace quarro
