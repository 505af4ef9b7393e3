#include "map_item.h"
#include "map_style.h"
#include "texture_placement.h"

#include <QtGui/QImageReader>
#include <QtGui/QPainter>

namespace {

constexpr QPointF stemTop{0, -8};
constexpr QRectF markerFrame{-6, -23, 12, 15};
constexpr QPointF markerTextOrigin{-4, -11};
constexpr QRectF glyphFrame{-3, -14, 6, 6};
constexpr QPointF stateTextOrigin{6, -9};
constexpr double stateTextScale = 0.08;
// Decoded once at a size that every signal size can be scaled down from.
constexpr int textureDecodeSide = 192;

QRectF framedAt(QPointF point, const QRectF &frame)
{
    return frame.translated(point);
}

} // namespace

void MapItem::drawSignals(QPainter *painter)
{
    QList<QRectF> placedTextures;
    const QVariantList mapSignals = snapshotData.value(QStringLiteral("mapSignals")).toList();
    for (const QVariant &entry : mapSignals) {
        const QVariantMap signal = entry.toMap();
        const std::optional<QPointF> visible =
            visibleTrackPoint(signal.value(QStringLiteral("track")));
        if (!visible)
            continue;
        const QPointF point = *visible;
        const bool marker = signal.value(QStringLiteral("marker")).toBool();
        painter->setPen(mapstyle::pen(marker ? mapstyle::marker : mapstyle::signal,
                                      mapstyle::signalWidth));
        painter->setBrush(mapstyle::background);
        painter->drawLine(point, point + stemTop);

        const QString path = signal.value(QStringLiteral("texturePath")).toString();
        if (!path.isEmpty() && signal.value(QStringLiteral("stateAvailable")).toBool()) {
            const QImage image = loadTexture(path);
            if (!image.isNull()) {
                drawTexture(painter, point, image, placedTextures);
                continue;
            }
        }
        drawSignalGlyph(painter, point, signal);
    }
}

void MapItem::drawTexture(QPainter *painter, QPointF point, const QImage &image,
                          QList<QRectF> &placedTextures) const
{
    const QSize shown = signalTextureSize(image.size(), signalSize);
    const QRectF place =
        placeSignalTexture(point, shown, signalSize, QSizeF(width(), height()), placedTextures);
    placedTextures.append(place);
    painter->drawLine(point, QPointF(place.left() + shown.width() / 2.0, place.bottom()));
    painter->drawImage(place, image);
}

void MapItem::drawSignalGlyph(QPainter *painter, QPointF point, const QVariantMap &signal) const
{
    if (signal.value(QStringLiteral("marker")).toBool()) {
        painter->drawRect(framedAt(point, markerFrame));
        painter->drawText(point + markerTextOrigin, QStringLiteral("M"));
    } else if (signal.value(QStringLiteral("balise")).toBool()) {
        painter->drawRect(framedAt(point, glyphFrame));
    } else {
        painter->drawEllipse(framedAt(point, glyphFrame));
    }
    if (viewScale > stateTextScale && signal.value(QStringLiteral("stateAvailable")).toBool()) {
        const int state = signal.value(QStringLiteral("textureState")).toInt();
        painter->drawText(point + stateTextOrigin, QStringLiteral("E%1").arg(state));
    }
}

QImage MapItem::loadTexture(const QString &path)
{
    const auto cached = textureCache.constFind(path);
    if (cached != textureCache.cend())
        return cached.value();
    QImageReader reader(path);
    const QSize natural = reader.size();
    if (natural.width() >= 0 && natural.height() >= 0)
        reader.setScaledSize(
            natural.scaled(textureDecodeSide, textureDecodeSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    textureCache.insert(path, image);
    return image;
}
