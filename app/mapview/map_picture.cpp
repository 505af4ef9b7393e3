#include "mapview/map_picture.h"

namespace quarro {

MapPicture::MapPicture() : stamps(std::make_unique<MapStamps>()) {}

MapPicture::~MapPicture() = default;

QRectF pictureRect(const MapView& drawn, QSizeF pictureSize, const MapView& shown) {
    const double zoom = shown.viewScale / drawn.viewScale;
    // The world point of the picture's top-left corner, then its place in the shown view.
    const double worldLeft = drawn.centerX - drawn.size.width() / 2 / drawn.viewScale;
    const double worldTop = drawn.centerY - drawn.size.height() / 2 / drawn.viewScale;
    return {(worldLeft - shown.centerX) * shown.viewScale + shown.size.width() / 2,
            (worldTop - shown.centerY) * shown.viewScale + shown.size.height() / 2,
            pictureSize.width() * zoom, pictureSize.height() * zoom};
}

void MapPicture::adopt(const MapPictureRequest& request) {
    network = request.network;
    view = request.view;
    viewScale = view.viewScale;
    showCalculatedPath = request.showCalculatedPath;
    signalSize = request.signalSize;
    if (request.dataSerial != marksSerial || request.network != marksNetwork) {
        resolveFrameMarks(request.data, network->nodeIndex, frameMarks);
        marksSerial = request.dataSerial;
        marksNetwork = request.network;
    }
}

bool MapPicture::layerFits(const MapPictureRequest& request, QSize pixels, qreal ratio) const {
    return !request.layerDirty && staticLayer.size() == pixels &&
           staticLayer.devicePixelRatio() == ratio && layerNetwork == request.network &&
           layerView == request.view;
}

QPointF MapPicture::toScreen(const SdkTrackNode& node) const {
    return {(node.x - view.centerX) * viewScale + width() / 2,
            (-node.y - view.centerY) * viewScale + height() / 2};
}

}  // namespace quarro
