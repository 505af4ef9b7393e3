#include "overlay_canvas.h"

#include <QtGui/QPainter>

OverlayCanvas::OverlayCanvas(QImage &image, QSize itemSize, QPainter *itemPainter,
                             bool prepared)
    : image(image), itemPainter(itemPainter), prepared(prepared)
{
    if (!prepared)
        return;
    const QSize size = itemSize.grownBy({margin, margin, margin, margin});
    if (image.size() != size) {
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
}

OverlayCanvas::~OverlayCanvas() = default;

void OverlayCanvas::stamp(StampSet &stamps, QPointF point)
{
    if (!prepared) {
        stamps.drawDirect(*itemPainter, point);
        return;
    }
    const StampPosition at = stampPosition(point);
    touched |= blendStamp(image, stamps.at(at.phaseX, at.phaseY),
                          at.pixel + QPoint(margin, margin));
}

QPainter &OverlayCanvas::painter(const QRectF &bounds)
{
    if (!prepared)
        return *itemPainter;
    touched |= bounds.toAlignedRect().translated(margin, margin).intersected(image.rect());
    if (!imagePainter) {
        imagePainter = std::make_unique<QPainter>(&image);
        imagePainter->setRenderHint(QPainter::Antialiasing, true);
        imagePainter->translate(margin, margin);
    }
    return *imagePainter;
}

void OverlayCanvas::finish()
{
    if (!prepared)
        return;
    imagePainter.reset();
    if (touched.isEmpty())
        return;
    itemPainter->drawImage(QRectF(touched.translated(-margin, -margin)), image, QRectF(touched));
    // The image is kept for the next paint, cleared where this one drew.
    QPainter clear(&image);
    clear.setCompositionMode(QPainter::CompositionMode_Source);
    clear.fillRect(touched, Qt::transparent);
}
