#include "mapview/map_picture.h"

namespace quarro {

MapPicture::MapPicture() : stamps(std::make_unique<MapStamps>()) {}

MapPicture::~MapPicture() = default;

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

}  // namespace quarro
