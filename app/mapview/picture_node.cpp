#include "mapview/picture_node.h"
#include "mapview/map_style.h"
#include "mapview/picture_queue.h"

#include <QtGui/QImage>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGRectangleNode>
#include <QtQuick/QSGTexture>

namespace quarro {

namespace {

// The image node's texture until the first picture: it must never be without one.
QImage noPicture() {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

PictureNode::PictureNode(QQuickWindow& window)
    : background(window.createRectangleNode()),
      image(window.createImageNode()),
      texture(window.createTextureFromImage(noPicture())) {
    background->setColor(mapstyle::background);
    appendChildNode(background);
    // A picture shown for a view it was not drawn for is scaled smoothly.
    image->setFiltering(QSGTexture::Linear);
    image->setTexture(texture.get());
    image->setRect(QRectF());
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
    background->setRect(QRectF());
    const QRectF visible = rect.intersected(clip);
    const QSizeF pixels = texture->textureSize();
    const double across = pixels.width() / rect.width();
    const double down = pixels.height() / rect.height();
    image->setRect(visible);
    image->setSourceRect(QRectF((visible.left() - rect.left()) * across,
                                (visible.top() - rect.top()) * down, visible.width() * across,
                                visible.height() * down));
}

void PictureNode::showBackground(const QRectF& area) {
    background->setRect(area);
    image->setRect(QRectF());
}

}  // namespace quarro
