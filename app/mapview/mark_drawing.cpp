#include "mapview/mark_drawing.h"
#include "mapview/map_style.h"

#include <QtCore/QRectF>
#include <QtGui/QPainter>

namespace quarro {

namespace {

constexpr double reservationRadius = 7;
constexpr double occupationHalfSide = 4;
constexpr double selectedTrainRadius = 5;
constexpr double trainRadius = 2.5;
constexpr QPointF stemTop{0, -8};
constexpr QRectF markerFrame{-6, -23, 12, 15};
constexpr QPointF markerTextOrigin{-4, -11};
constexpr QRectF glyphFrame{-3, -14, 6, 6};
constexpr QPointF stateTextOrigin{6, -9};

QRectF squareAround(QPointF centre, double halfSide) {
    return {centre.x() - halfSide, centre.y() - halfSide, 2 * halfSide, 2 * halfSide};
}

}  // namespace

namespace mapmarks {

void drawPathPoint(QPainter& painter, QPointF point) {
    painter.setPen(mapstyle::pen(mapstyle::path, mapstyle::pathWidth));
    painter.drawPoint(point);
}

void drawReservation(QPainter& painter, QPointF point) {
    painter.setPen(mapstyle::pen(mapstyle::reservation, mapstyle::usageWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(squareAround(point, reservationRadius));
}

void drawOccupation(QPainter& painter, QPointF point) {
    painter.setPen(mapstyle::pen(mapstyle::occupation, mapstyle::usageWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(squareAround(point, occupationHalfSide));
}

void drawTrainDot(QPainter& painter, QPointF point, bool selected) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(selected ? mapstyle::selectedTrain : mapstyle::train);
    painter.drawEllipse(squareAround(point, selected ? selectedTrainRadius : trainRadius));
}

void drawSignalStem(QPainter& painter, QPointF point, bool marker) {
    painter.setPen(
        mapstyle::pen(marker ? mapstyle::marker : mapstyle::signal, mapstyle::signalWidth));
    painter.setBrush(mapstyle::background);
    painter.drawLine(point, point + stemTop);
}

void drawSignalSymbol(QPainter& painter, QPointF point, SignalGlyph glyph,
                      std::optional<int> state) {
    drawSignalStem(painter, point, glyph == SignalGlyph::marker);
    switch (glyph) {
        case SignalGlyph::marker:
            painter.drawRect(markerFrame.translated(point));
            painter.drawText(point + markerTextOrigin, QStringLiteral("M"));
            break;
        case SignalGlyph::balise:
            painter.drawRect(glyphFrame.translated(point));
            break;
        case SignalGlyph::circle:
            painter.drawEllipse(glyphFrame.translated(point));
            break;
    }
    if (state) painter.drawText(point + stateTextOrigin, QStringLiteral("E%1").arg(*state));
}

}  // namespace mapmarks

}  // namespace quarro
