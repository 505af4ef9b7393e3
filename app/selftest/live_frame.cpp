#include "live_frame.h"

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

QString firstTrainPosition(const QVariantMap &data)
{
    const QVariantList trains = data.value(QStringLiteral("trains")).toList();
    if (trains.isEmpty())
        return {};
    const QVariantMap train = trains.first().toMap();
    return train.value(QStringLiteral("track")).toString()
           + QString::number(train.value(QStringLiteral("fraction")).toDouble(), 'g', 16);
}

bool everySignalHasTexture(const QVariantMap &data)
{
    const QVariant textures = data.value(QStringLiteral("signalTextureCount"));
    return textures.toInt() > 0 && textures == data.value(QStringLiteral("signalCount"));
}

// A file that fails is not remembered, so it is tried, and warned about, on every change.
void decodeNewTextures(SelfTestState &state, const QVariantMap &data)
{
    const QVariantList signalMaps = data.value(QStringLiteral("mapSignals")).toList();
    for (const QVariant &entry : signalMaps) {
        const QString path = entry.toMap().value(QStringLiteral("texturePath")).toString();
        if (path.isEmpty() || state.decodedTextures.contains(path))
            continue;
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

void printLiveLine(const SelfTestState &state, const QVariantMap &data)
{
    std::printf("LIVE %d signal_states=%d capture_ms=%lld reserved=%lld available=%d occupied=%lld available=%d\n",
                state.frames,
                data.value(QStringLiteral("signalStateCount")).toInt(),
                data.value(QStringLiteral("captureMs")).toLongLong(),
                static_cast<long long>(data.value(QStringLiteral("mapReservations")).toList().size()),
                data.value(QStringLiteral("reservationsAvailable")).toBool() ? 1 : 0,
                static_cast<long long>(data.value(QStringLiteral("mapOccupations")).toList().size()),
                data.value(QStringLiteral("occupationsAvailable")).toBool() ? 1 : 0);
    std::fflush(stdout);
}

void logLiveFrame(const SelfTestState &state, const QVariantMap &data)
{
    qInfo() << "LIVE" << state.frames << data.value(QStringLiteral("updated")) << "captureMs"
            << data.value(QStringLiteral("captureMs")) << "positioned"
            << data.value(QStringLiteral("positionedCount")) << "reservations"
            << data.value(QStringLiteral("reservationsAvailable"))
            << data.value(QStringLiteral("mapReservations")).toList().size() << "occupation"
            << data.value(QStringLiteral("occupationsAvailable"))
            << data.value(QStringLiteral("mapOccupations")).toList().size();
}

} // namespace

void verifyLiveFrame(SelfTestState &state, const QVariantMap &data)
{
    if (!data.value(QStringLiteral("live")).toBool()) {
        qInfo() << "WAIT" << data.value(QStringLiteral("status"));
        return;
    }
    ++state.frames;
    const QString position = firstTrainPosition(data);
    if (!position.isNull())
        state.positions.insert(position);
    if (data.value(QStringLiteral("reservationsAvailable")).toBool()
        && data.value(QStringLiteral("occupationsAvailable")).toBool())
        ++state.usageFrames;
    if (state.verifyTextures) {
        if (everySignalHasTexture(data))
            ++state.textureFrames;
        decodeNewTextures(state, data);
    }
    printLiveLine(state, data);
    logLiveFrame(state, data);
}

} // namespace quarro
