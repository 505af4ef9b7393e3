#include "mapview/map_picture.h"
#include "mapview/map_style.h"
#include "mapview/overlay_canvas.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace quarro {

namespace {

// Marks just outside the item can still reach into it.
constexpr double overlayReach = 20;
constexpr double junctionScale = 0.05;
constexpr double labelScale = 0.025;
constexpr double linkSlack = 2;
constexpr int junctionDegree = 3;
constexpr double junctionRadius = 3;
constexpr QPointF labelOffset{7, 14};
// Lines are handed to the painter in batches, which saves a call per segment.
constexpr std::size_t lineBatch = 1024;
// Room kept around a label's measured box for the antialiased edges of its glyphs.
constexpr double labelSlack = 3;

QRectF squareAround(QPointF centre, double halfSide) {
    return {centre.x() - halfSide, centre.y() - halfSide, 2 * halfSide, 2 * halfSide};
}

QString trainLabel(const TrainMark& train) {
    return train.name + QStringLiteral(" · ") + QString::number(train.fraction * 100, 'f', 1) +
           QStringLiteral("%");
}

const QFont& labelFont() {
    static const QFont font(mapstyle::fontFamily, 9);
    return font;
}

}  // namespace

bool MapPicture::isVisible(QPointF point) const {
    return point.x() > -overlayReach && point.x() < width() + overlayReach &&
           point.y() > -overlayReach && point.y() < height() + overlayReach;
}

bool MapPicture::draw(QPainter& painter, const MapPictureRequest& request,
                      const std::atomic<bool>* cancelled) {
    adopt(request);
    if (width() < 1 || height() < 1) return true;
    const auto stopped = [cancelled] { return cancelled != nullptr && cancelled->load(); };
    // At the device's pixel ratio, so that every line, mark, text and picture is as sharp as
    // drawn straight onto the device.
    const qreal ratio = painter.device()->devicePixelRatio();
    const QSize pixels(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    if (!layerFits(request, pixels, ratio)) rebuildStaticLayer(pixels, ratio);
    painter.drawImage(QPointF(0, 0), staticLayer);
    if (stopped()) return false;
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The stamps are made at one device pixel per item pixel; at other ratios the marks are
    // drawn straight onto the painter.
    OverlayCanvas canvas(
        overlayImage,
        QSize(static_cast<int>(std::ceil(width())), static_cast<int>(std::ceil(height()))),
        &painter, request.preparedMarks && ratio == 1);
    drawPath(canvas);
    drawUsage(canvas, frameMarks.reservations, stamps->reservation);
    drawUsage(canvas, frameMarks.occupations, stamps->occupation);
    // The canvas is finished all the same, so that it starts clean next time.
    const bool finished = !stopped();
    if (finished) {
        drawSignals(canvas);
        drawTrains(canvas);
    }
    canvas.finish();
    return finished;
}

void MapPicture::rebuildStaticLayer(QSize pixels, qreal ratio) {
    // The pixels of the last layer are drawn over anew when the size holds: a fresh image
    // of a million pixels would cost its allocation and a page fault per page every time.
    if (staticLayer.size() != pixels)
        staticLayer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    staticLayer.setDevicePixelRatio(ratio);
    staticLayer.fill(mapstyle::background);
    QPainter painter(&staticLayer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawLinks(painter);
    if (viewScale > junctionScale) drawJunctions(painter);
    painter.end();
    layerNetwork = network;
    layerView = view;
}

void MapPicture::drawLinks(QPainter& painter) const {
    painter.setPen(mapstyle::pen(mapstyle::link, mapstyle::linkWidth));
    const double right = width();
    const double bottom = height();
    std::array<QLineF, lineBatch> lines;
    std::size_t pending = 0;
    for (const LinkedPair& pair : network->linkPairs) {
        const QPointF a = nodePoint(pair.first);
        const QPointF b = nodePoint(pair.second);
        // The segment's spanned rectangle grown by the slack must overlap the item; a
        // horizontal or vertical link spans no area, and the slack keeps it testable.
        const double left = std::min(a.x(), b.x());
        const double high = std::max(a.x(), b.x());
        const double top = std::min(a.y(), b.y());
        const double low = std::max(a.y(), b.y());
        if (left - linkSlack >= right || high + linkSlack <= 0 || top - linkSlack >= bottom ||
            low + linkSlack <= 0)
            continue;
        lines[pending++] = QLineF(a, b);
        if (pending == lines.size()) {
            painter.drawLines(lines.data(), static_cast<int>(pending));
            pending = 0;
        }
    }
    if (pending > 0) painter.drawLines(lines.data(), static_cast<int>(pending));
}

void MapPicture::drawJunctions(QPainter& painter) const {
    painter.setPen(mapstyle::pen(mapstyle::junction, mapstyle::junctionWidth));
    painter.setBrush(mapstyle::background);
    for (std::size_t i = 0; i < network->trackNodes.size(); ++i) {
        if (network->nodeDegree[i] < junctionDegree) continue;
        const QPointF point = toScreen(network->trackNodes[i]);
        if (point.x() >= 0 && point.x() <= width() && point.y() >= 0 && point.y() <= height())
            painter.drawEllipse(squareAround(point, junctionRadius));
    }
}

void MapPicture::drawPath(OverlayCanvas& canvas) {
    if (!showCalculatedPath || !frameMarks.pathShown) return;
    drawUsage(canvas, frameMarks.path, stamps->pathPoint);
}

void MapPicture::drawUsage(OverlayCanvas& canvas, const std::vector<std::uint32_t>& nodes,
                           StampSet& mark) const {
    for (const std::uint32_t node : nodes) {
        const QPointF point = nodePoint(node);
        if (isVisible(point)) canvas.stamp(mark, point);
    }
}

void MapPicture::drawTrains(OverlayCanvas& canvas) {
    const QFontMetricsF metrics(labelFont());
    for (const TrainMark& train : frameMarks.trains) {
        const QPointF point = nodePoint(train.node);
        if (!isVisible(point)) continue;
        canvas.stamp(train.selected ? stamps->selectedTrain : stamps->train, point);
        if (viewScale > labelScale || train.selected) {
            const QString label = trainLabel(train);
            const QPointF baseline = point + labelOffset;
            QPainter& painter =
                canvas.painter(metrics.boundingRect(label).translated(baseline).adjusted(
                    -labelSlack, -labelSlack, labelSlack, labelSlack));
            painter.setFont(labelFont());
            painter.setPen(mapstyle::trainLabel);
            painter.drawText(baseline, label);
        }
    }
}

}  // namespace quarro
