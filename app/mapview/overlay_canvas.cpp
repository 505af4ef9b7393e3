#include "mapview/overlay_canvas.h"
#include "mapview/parallel_parts.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>

namespace quarro {

namespace {

// Recorded drawing that reaches fewer rows than this in all is drawn in one band: starting
// threads would cost more than it saves.
constexpr std::size_t bandedRows = 32768;
// Bands per thread that draws them, so that bands of unequal cost even out.
constexpr std::size_t bandsPerThread = 2;
// Drawn onto the item's painter, every row is the one band's.
constexpr QRect everyRow(0, -(1 << 29), 1, 1 << 30);

// The image under a painter that stands as a fresh painter on it would, with its own hints
// and font; a painter that draws elsewhere, or through a transform, a clip, an opacity or
// another composition, can only be drawn through.
std::optional<DrawingTarget> plainTarget(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image) return std::nullopt;
    if (!painter.worldTransform().isIdentity() || painter.viewTransformEnabled() ||
        painter.hasClipping() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0)
        return std::nullopt;
    return DrawingTarget{static_cast<QImage*>(device), QPointF(0, 0), painter.renderHints(),
                         painter.font()};
}

}  // namespace

OverlayCanvas::OverlayCanvas(CanvasStorage& storage, QSize itemSize, QPainter* itemPainter,
                             bool prepared, std::size_t bands)
    : image(storage.image),
      itemPainter(itemPainter),
      prepared(prepared),
      bands(bands),
      records(storage.records),
      record(&records[0]) {
    if (prepared) {
        const QSize size = itemSize.grownBy({margin, margin, margin, margin});
        if (image.size() != size) {
            image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        }
        // Texts and pictures are drawn as the item's painter would draw them: a picture scaled
        // without the smooth hint the window's painter has would look rough.
        target =
            DrawingTarget{&image, QPointF(margin, margin),
                          itemPainter->renderHints() | QPainter::Antialiasing, itemPainter->font()};
    } else {
        target = plainTarget(*itemPainter);
    }
    for (DrawingRecord& each : records) {
        if (target)
            each.reset(target->origin, target->image->devicePixelRatio(), target->image->height());
        else
            each.reset(QPointF(0, 0), 1, 0);
    }
}

OverlayCanvas::~OverlayCanvas() {
    // A drawing aside must not outlive the image it draws into; left unawaited, as when the
    // paint ends by an exception, its own failure is dropped.
    if (aside) aside->done.wait();
}

void OverlayCanvas::stamp(StampSet& stamps, QPointF point) {
    if (!prepared) {
        record->mark(stamps, point);
        return;
    }
    const StampPosition at = stampPosition(point);
    const MarkStamp& mark = stamps.at(at.phaseX, at.phaseY);
    const QPoint pixel = at.pixel + QPoint(margin, margin);
    const QRect place = mark.placeAt(pixel).intersected(image.rect());
    if (place.isEmpty()) return;
    touched |= place;
    record->stamp(mark, pixel);
}

void OverlayCanvas::line(const QPen& pen, QPointF from, QPointF to) {
    const double reach = pen.widthF();
    touch(QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach));
    record->line(pen, from, to);
}

void OverlayCanvas::picture(const QRectF& place, const QImage& picture) {
    touch(place);
    record->picture(place, picture);
}

QPainter& OverlayCanvas::painter(const QRectF& bounds) {
    flush([](std::size_t) { return true; });
    touch(bounds);
    return ownPainter();
}

void OverlayCanvas::touch(const QRectF& bounds) {
    if (prepared)
        touched |= bounds.toAlignedRect().translated(margin, margin).intersected(image.rect());
}

QPainter& OverlayCanvas::ownPainter() {
    if (!prepared) return *itemPainter;
    if (!imagePainter) {
        imagePainter = std::make_unique<QPainter>(&image);
        imagePainter->setRenderHints(target->hints);
        imagePainter->translate(target->origin);
    }
    return *imagePainter;
}

bool OverlayCanvas::reaches(const QRectF& bounds) const {
    if (!prepared) return true;
    // A pixel of antialiased edge beyond bounds on every side.
    const QRectF inImage = bounds.translated(margin, margin).adjusted(-1, -1, 1, 1);
    return inImage.intersects(QRectF(image.rect()));
}

std::size_t OverlayCanvas::bandsFor(const DrawingRecord& drawing) const {
    if (!target || bands == 1) return 1;
    if (bands > 1) return bands;
    if (drawing.rowsReached() < bandedRows) return 1;
    return drawing.paintsWithQt() ? bandsPerThread * poolThreads() : parallelParts();
}

void OverlayCanvas::drawAside(const KeepDrawing& keep) {
    if (!record->paintsWithQt() || bandsFor(*record) <= 1 || !awaitAside()) return;
    DrawingRecord& drawing = *record;
    record = &records[record == &records[0] ? 1 : 0];
    aside = std::make_unique<Aside>();
    const auto draw = [this, &drawing, keep, count = bandsFor(drawing), ending = aside.get()] {
        try {
            ending->finished = drawing.drawInBands(*target, count, keep);
        } catch (...) {
            ending->failure = std::current_exception();
        }
        drawing.clear();
        ending->done.count_down();
    };
    startAsPoolTask(draw);
}

bool OverlayCanvas::awaitAside() {
    if (aside) {
        const std::unique_ptr<Aside> ended = std::move(aside);
        ended->done.wait();
        if (ended->failure) std::rethrow_exception(ended->failure);
        if (!ended->finished) stopped = true;
    }
    return !stopped;
}

bool OverlayCanvas::flush(const KeepDrawing& keep) {
    if (!awaitAside()) {
        record->clear();
        return false;
    }
    if (record->empty()) return true;
    bool finished = false;
    const auto draw = [&] { finished = drawRecord(keep); };
    // Qt fills the spans of a long drawing itself only on a thread of its pool (see
    // runAsPoolTask); stamps and a few marks are drawn at once where they are.
    if (record->paintsWithQt() && record->rowsReached() >= bandedRows)
        runAsPoolTask(draw);
    else
        draw();
    record->clear();
    return finished;
}

bool OverlayCanvas::drawRecord(const KeepDrawing& keep) {
    const std::size_t count = bandsFor(*record);
    if (count > 1) return record->drawInBands(*target, count, keep);
    if (!prepared)
        return record->drawInOneBand([this]() -> QPainter& { return *itemPainter; }, {}, everyRow,
                                     keep);
    const StampTarget pixels{reinterpret_cast<std::uint32_t*>(image.bits()),
                             image.bytesPerLine() / 4};
    return record->drawInOneBand([this]() -> QPainter& { return ownPainter(); }, pixels,
                                 image.rect(), keep);
}

void OverlayCanvas::finish() {
    flush([](std::size_t) { return true; });
    imagePainter.reset();
    if (!prepared || touched.isEmpty()) return;
    itemPainter->drawImage(QRectF(touched.translated(-margin, -margin)), image, QRectF(touched));
    clearTouched();
}

void OverlayCanvas::abandon() {
    awaitAside();
    record->clear();
    imagePainter.reset();
    if (prepared) clearTouched();
}

// The image is kept for the next paint, cleared where this one drew.
void OverlayCanvas::clearTouched() {
    if (touched.isEmpty()) return;
    QPainter clear(&image);
    clear.setCompositionMode(QPainter::CompositionMode_Source);
    clear.fillRect(touched, Qt::transparent);
    touched = QRect();
}

}  // namespace quarro
