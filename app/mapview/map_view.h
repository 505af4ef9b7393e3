#pragma once

#include <HalvorneSDK.h>

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

namespace quarro {

// Where the map looks: the view-frame point shown at the item's centre, item pixels per world
// unit, and the item's size. The view frame is the world with its y axis negated, so that a
// larger world y is drawn higher.
struct MapView {
    double centerX = 0;
    double centerY = 0;
    double viewScale = 1.0;
    QSizeF size;

    // The item point that shows a view-frame point, and the view-frame point an item point shows.
    QPointF toItem(QPointF viewPoint) const {
        return {(viewPoint.x() - centerX) * viewScale + size.width() / 2,
                (viewPoint.y() - centerY) * viewScale + size.height() / 2};
    }
    QPointF toViewFrame(QPointF itemPoint) const {
        return {centerX + (itemPoint.x() - size.width() / 2) / viewScale,
                centerY + (itemPoint.y() - size.height() / 2) / viewScale};
    }

    // The item point of a track's point.
    QPointF toScreen(const SdkTrackNode& node) const { return toItem({node.x, -node.y}); }

    // Shows a view-frame point at the item's centre, at a scale.
    void lookAt(QPointF viewPoint, double scale) {
        centerX = viewPoint.x();
        centerY = viewPoint.y();
        viewScale = scale;
    }
    // Moves what the item shows by an item distance.
    void moveBy(QPointF itemDistance) {
        centerX -= itemDistance.x() / viewScale;
        centerY -= itemDistance.y() / viewScale;
    }
    // Changes the scale, the view-frame point shown at an item point staying there.
    void zoomAbout(QPointF itemPoint, double scale) {
        const QPointF kept = toViewFrame(itemPoint);
        centerX = kept.x() - (itemPoint.x() - size.width() / 2) / scale;
        centerY = kept.y() - (itemPoint.y() - size.height() / 2) / scale;
        viewScale = scale;
    }

    friend bool operator==(const MapView&, const MapView&) = default;
};

// Where a picture drawn for one view, of the given size in item pixels, lies in another view:
// every world point of the picture lands where the other view shows it.
QRectF pictureRect(const MapView& drawn, QSizeF pictureSize, const MapView& shown);

}  // namespace quarro
