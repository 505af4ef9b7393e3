#include "map_item.h"
#include "map_style.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>

namespace {

// Marks just outside the item can still reach into it.
constexpr double overlayReach = 20;
constexpr double junctionScale = 0.05;
constexpr double labelScale = 0.025;
constexpr double linkSlack = 2;
constexpr int junctionDegree = 3;
constexpr double junctionRadius = 3;
constexpr double reservationRadius = 7;
constexpr double occupationHalfSide = 4;
constexpr double selectedTrainRadius = 5;
constexpr double trainRadius = 2.5;
constexpr QPointF labelOffset{7, 14};

QRectF squareAround(QPointF centre, double halfSide)
{
    return {centre.x() - halfSide, centre.y() - halfSide, 2 * halfSide, 2 * halfSide};
}

QString trainLabel(const QVariantMap &train)
{
    const double percent = train.value(QStringLiteral("fraction")).toDouble() * 100;
    return train.value(QStringLiteral("name")).toString() + QStringLiteral(" · ")
        + QString::number(percent, 'f', 1) + QStringLiteral("%");
}

} // namespace

bool MapItem::isVisible(QPointF point) const
{
    return point.x() > -overlayReach && point.x() < width() + overlayReach
        && point.y() > -overlayReach && point.y() < height() + overlayReach;
}

std::optional<QPointF> MapItem::visibleTrackPoint(const QVariant &id) const
{
    const std::optional<QPointF> point = trackPoint(id);
    if (point && isVisible(*point))
        return point;
    return std::nullopt;
}

void MapItem::paint(QPainter *painter)
{
    if (width() < 1 || height() < 1)
        return;
    const QSize layerSize(static_cast<int>(width()), static_cast<int>(height()));
    if (layerDirty || staticLayer.size() != layerSize)
        rebuildStaticLayer();
    painter->drawImage(QPointF(0, 0), staticLayer);
    painter->setRenderHint(QPainter::Antialiasing, true);
    drawPath(painter);
    drawUsage(painter, QStringLiteral("mapReservations"), QStringLiteral("reservationsAvailable"),
              mapstyle::reservation, false);
    drawUsage(painter, QStringLiteral("mapOccupations"), QStringLiteral("occupationsAvailable"),
              mapstyle::occupation, true);
    drawSignals(painter);
    drawTrains(painter);
}

void MapItem::rebuildStaticLayer()
{
    staticLayer = QImage(static_cast<int>(width()), static_cast<int>(height()),
                         QImage::Format_ARGB32_Premultiplied);
    staticLayer.fill(mapstyle::background);
    QPainter painter(&staticLayer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawLinks(painter);
    if (viewScale > junctionScale)
        drawJunctions(painter);
    painter.end();
    layerDirty = false;
}

void MapItem::drawLinks(QPainter &painter) const
{
    painter.setPen(mapstyle::pen(mapstyle::link, mapstyle::linkWidth));
    const QRectF itemRect(0, 0, width(), height());
    forEachLinkedPair(trackNodes, nodeIndex, [&](std::size_t i, std::size_t j) {
        const QPointF a = toScreen(trackNodes[i]);
        const QPointF b = toScreen(trackNodes[j]);
        // A horizontal or vertical link spans no area; the slack keeps it testable.
        const QRectF span = QRectF(a, b).normalized().adjusted(-linkSlack, -linkSlack, linkSlack,
                                                                linkSlack);
        if (span.intersects(itemRect))
            painter.drawLine(a, b);
    });
}

void MapItem::drawJunctions(QPainter &painter) const
{
    painter.setPen(mapstyle::pen(mapstyle::junction, mapstyle::junctionWidth));
    painter.setBrush(mapstyle::background);
    for (std::size_t i = 0; i < trackNodes.size(); ++i) {
        if (nodeDegree[i] < junctionDegree)
            continue;
        const QPointF point = toScreen(trackNodes[i]);
        if (point.x() >= 0 && point.x() <= width() && point.y() >= 0 && point.y() <= height())
            painter.drawEllipse(squareAround(point, junctionRadius));
    }
}

void MapItem::drawPath(QPainter *painter) const
{
    painter->setPen(mapstyle::pen(mapstyle::path, mapstyle::pathWidth));
    const bool shown = showCalculatedPath && snapshotData.value(QStringLiteral("live")).toBool()
        && snapshotData.value(QStringLiteral("pathAvailable")).toBool()
        && !snapshotData.value(QStringLiteral("pathStale")).toBool();
    if (!shown)
        return;
    const QVariantList path = snapshotData.value(QStringLiteral("mapPath")).toList();
    for (const QVariant &track : path) {
        if (const std::optional<QPointF> point = visibleTrackPoint(track))
            painter->drawPoint(*point);
    }
}

void MapItem::drawUsage(QPainter *painter, const QString &listKey, const QString &availableKey,
                        const QColor &color, bool squares) const
{
    const bool shown = snapshotData.value(QStringLiteral("live")).toBool()
        && !snapshotData.value(QStringLiteral("usageStale")).toBool()
        && snapshotData.value(availableKey).toBool();
    if (!shown)
        return;
    painter->setPen(mapstyle::pen(color, mapstyle::usageWidth));
    painter->setBrush(Qt::NoBrush);
    const QVariantList spans = snapshotData.value(listKey).toList();
    for (const QVariant &span : spans) {
        const std::optional<QPointF> point =
            visibleTrackPoint(span.toMap().value(QStringLiteral("track")));
        if (!point)
            continue;
        if (squares)
            painter->drawRect(squareAround(*point, occupationHalfSide));
        else
            painter->drawEllipse(squareAround(*point, reservationRadius));
    }
}

void MapItem::drawTrains(QPainter *painter) const
{
    painter->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    const QString selectedId = snapshotData.value(QStringLiteral("selectedTrainId")).toString();
    for (const PlacedTrain &train : placedTrains()) {
        const QPointF point = train.point;
        if (!isVisible(point))
            continue;
        const bool selected = !selectedId.isEmpty()
            && train.fields.value(QStringLiteral("id")).toString() == selectedId;
        painter->setPen(Qt::NoPen);
        painter->setBrush(selected ? mapstyle::selectedTrain : mapstyle::train);
        painter->drawEllipse(squareAround(point, selected ? selectedTrainRadius : trainRadius));
        if (viewScale > labelScale || selected) {
            painter->setPen(mapstyle::trainLabel);
            painter->drawText(point + labelOffset, trainLabel(train.fields));
        }
    }
}
