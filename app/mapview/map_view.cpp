#include "mapview/map_view.h"

namespace quarro {

QRectF pictureRect(const MapView& drawn, QSizeF pictureSize, const MapView& shown) {
    const double zoom = shown.viewScale / drawn.viewScale;
    return {shown.toItem(drawn.toViewFrame(QPointF(0, 0))), pictureSize * zoom};
}

}  // namespace quarro
