#include "mapview/overlay_canvas.h"
#include "mapview/parallel_parts.h"

#include <QtGui/QPainter>

namespace quarro {

namespace {

// Fewer stamps than this are copied on the painting thread alone: starting threads would
// cost more than it saves.
constexpr std::size_t parallelStamps = 4096;

}  // namespace

OverlayCanvas::OverlayCanvas(QImage& image, QSize itemSize, QPainter* itemPainter, bool prepared)
    : image(image), itemPainter(itemPainter), prepared(prepared) {
    if (!prepared) return;
    const QSize size = itemSize.grownBy({margin, margin, margin, margin});
    if (image.size() != size) {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
}

OverlayCanvas::~OverlayCanvas() = default;

void OverlayCanvas::stamp(StampSet& stamps, QPointF point) {
    if (!prepared) {
        stamps.drawDirect(*itemPainter, point);
        return;
    }
    const StampPosition at = stampPosition(point);
    const MarkStamp& mark = stamps.at(at.phaseX, at.phaseY);
    const QPoint pixel = at.pixel + QPoint(margin, margin);
    const QRect place = mark.placeAt(pixel).intersected(image.rect());
    if (place.isEmpty()) return;
    touched |= place;
    pending.push_back({&mark, pixel});
}

QPainter& OverlayCanvas::painter(const QRectF& bounds) {
    if (!prepared) return *itemPainter;
    flush();
    touched |= bounds.toAlignedRect().translated(margin, margin).intersected(image.rect());
    if (!imagePainter) {
        imagePainter = std::make_unique<QPainter>(&image);
        // Texts and pictures are drawn as the item's painter would draw them: a picture
        // scaled without the smooth hint the window's painter has would look rough.
        imagePainter->setRenderHints(itemPainter->renderHints());
        imagePainter->setRenderHint(QPainter::Antialiasing, true);
        imagePainter->translate(margin, margin);
    }
    return *imagePainter;
}

bool OverlayCanvas::reaches(const QRectF& bounds) const {
    if (!prepared) return true;
    // A pixel of antialiased edge beyond bounds on every side.
    const QRectF inImage = bounds.translated(margin, margin).adjusted(-1, -1, 1, 1);
    return inImage.intersects(QRectF(image.rect()));
}

// Stamps are copied in the order they were made. Split into bands of rows, each band takes
// every stamp in that order for its own rows, so the bands can be copied side by side with
// the same result.
void OverlayCanvas::flush() {
    if (pending.empty()) return;
    const StampTarget target{reinterpret_cast<std::uint32_t*>(image.bits()),
                             image.bytesPerLine() / 4};
    const std::size_t parts = pending.size() < parallelStamps ? 1 : parallelParts();
    const auto rows = static_cast<std::size_t>(image.height());
    runInParallel(parts, [&](std::size_t part) {
        const PartRange band = partOf(rows, part, parts);
        const QRect clip(0, static_cast<int>(band.begin), image.width(),
                         static_cast<int>(band.end - band.begin));
        for (const PendingStamp& stamp : pending)
            blendStamp(target, *stamp.mark, stamp.pixel, clip);
    });
    pending.clear();
}

void OverlayCanvas::finish() {
    if (!prepared) return;
    flush();
    imagePainter.reset();
    if (touched.isEmpty()) return;
    itemPainter->drawImage(QRectF(touched.translated(-margin, -margin)), image, QRectF(touched));
    // The image is kept for the next paint, cleared where this one drew.
    QPainter clear(&image);
    clear.setCompositionMode(QPainter::CompositionMode_Source);
    clear.fillRect(touched, Qt::transparent);
}

}  // namespace quarro
