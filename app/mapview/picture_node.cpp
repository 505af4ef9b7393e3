#include "mapview/picture_node.h"
#include "mapview/picture_queue.h"

#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGTexture>

namespace quarro {

PictureNode::PictureNode(QQuickWindow& window) : image(window.createImageNode()) {
    // A picture shown for a view it was not drawn for is scaled smoothly.
    image->setFiltering(QSGTexture::Linear);
    appendChildNode(image);
}

PictureNode::~PictureNode() {
    // The image node refers to the texture and is gone before it.
    removeChildNode(image);
    delete image;
}

void PictureNode::show(QQuickWindow& window, const FinishedPicture& picture, const QRectF& rect,
                       const QRectF& clip) {
    if (picture.serial != shownSerial) {
        std::unique_ptr<QSGTexture> made(window.createTextureFromImage(picture.image));
        image->setTexture(made.get());
        texture = std::move(made);
        shownSerial = picture.serial;
    }
    const QRectF visible = rect.intersected(clip);
    const QSizeF pixels = texture->textureSize();
    const double across = pixels.width() / rect.width();
    const double down = pixels.height() / rect.height();
    image->setRect(visible);
    image->setSourceRect(QRectF((visible.left() - rect.left()) * across,
                                (visible.top() - rect.top()) * down, visible.width() * across,
                                visible.height() * down));
}

}  // namespace quarro
