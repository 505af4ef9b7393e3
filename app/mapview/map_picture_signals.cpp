#include "mapview/map_picture.h"
#include "mapview/map_style.h"
#include "mapview/overlay_canvas.h"
#include "mapview/texture_placement.h"

#include <QtGui/QImageReader>
#include <QtGui/QPen>

#include <optional>

namespace quarro {

namespace {

constexpr double stateTextScale = 0.08;
// What so many signals placed have recorded, tens of milliseconds of drawing in a full view,
// is drawn aside while the next are placed.
constexpr std::size_t signalsBetweenAsides = 4096;
// Decoded once at a size that every signal size can be scaled down from.
constexpr int textureDecodeSide = 192;

mapmarks::SignalGlyph glyphOf(const SignalMark& signal) {
    if (signal.marker) return mapmarks::SignalGlyph::marker;
    return signal.balise ? mapmarks::SignalGlyph::balise : mapmarks::SignalGlyph::circle;
}

}  // namespace

// With pictures, tens of thousands of leader lines run far across the view. The pictures are
// placed in list order, which cannot be shared out, while what was placed so far is drawn
// aside in bands.
bool MapPicture::drawSignals(OverlayCanvas& canvas) {
    PlacedTextures placedTextures;
    const bool stateText = viewScale > stateTextScale;
    const QPen pens[] = {mapstyle::pen(mapstyle::signal, mapstyle::signalWidth),
                         mapstyle::pen(mapstyle::marker, mapstyle::signalWidth)};
    const KeepDrawing keep = [this](std::size_t drawn) {
        return goOn(PictureStep::drawingSignals, drawn);
    };
    std::size_t handled = 0;
    for (const SignalMark& signal : frameMarks.signalMarks) {
        if (++handled % marksBetweenChecks == 0) {
            if (!goOn(PictureStep::placingSignals, handled)) return false;
            if (handled % signalsBetweenAsides == 0) canvas.drawAside(keep);
        }
        const QPointF point = nodePoint(signal.node);
        if (!isVisible(point)) continue;
        if (!signal.texturePath.isEmpty() && signal.stateAvailable) {
            const QImage image = loadTexture(signal.texturePath);
            if (!image.isNull()) {
                canvas.stamp(stamps->signalStem(signal.marker), point);
                drawTexture(canvas, point, pens[signal.marker ? 1 : 0], image, placedTextures);
                continue;
            }
        }
        const std::optional<int> state = stateText && signal.stateAvailable
                                             ? std::optional<int>(signal.textureState)
                                             : std::nullopt;
        canvas.stamp(stamps->signalSymbol(glyphOf(signal), state), point);
    }
    return canvas.flush(keep);
}

void MapPicture::drawTexture(OverlayCanvas& canvas, QPointF point, const QPen& pen,
                             const QImage& image, PlacedTextures& placedTextures) const {
    const QSize shown = signalTextureSize(image.size(), signalSize);
    const QRectF place =
        placeSignalTexture(point, shown, signalSize, QSizeF(width(), height()), placedTextures);
    placedTextures.append(place);
    canvas.line(pen, point, QPointF(place.left() + shown.width() / 2.0, place.bottom()));
    // Once the view is full, most pictures go to the last candidate, far out of sight.
    if (canvas.reaches(place)) canvas.picture(place, image);
}

QImage MapPicture::loadTexture(const QString& path) {
    const auto cached = textureCache.constFind(path);
    if (cached != textureCache.cend()) return cached.value();
    QImageReader reader(path);
    const QSize natural = reader.size();
    if (natural.width() >= 0 && natural.height() >= 0)
        reader.setScaledSize(
            natural.scaled(textureDecodeSide, textureDecodeSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    textureCache.insert(path, image);
    return image;
}

}  // namespace quarro
