#pragma once

#include <QtCore/QRectF>
#include <QtQuick/QSGNode>

#include <cstdint>
#include <memory>

class QQuickWindow;
class QSGImageNode;
class QSGTexture;

namespace quarro {

struct FinishedPicture;

// The scene-graph node of the map: one finished picture, as a texture, laid over a rectangle
// of the item. Its texture is made once per picture; a new rectangle costs nothing more.
class PictureNode : public QSGNode {
public:
    explicit PictureNode(QQuickWindow& window);
    ~PictureNode() override;

    // Lays the picture over rect, cut to clip (the item, or nothing where none of the picture
    // is to show), since a picture moved or scaled beyond the item must not cover what lies
    // around it.
    void show(QQuickWindow& window, const FinishedPicture& picture, const QRectF& rect,
              const QRectF& clip);

private:
    QSGImageNode* image;
    std::unique_ptr<QSGTexture> texture;
    std::uint64_t shownSerial = 0;
};

}  // namespace quarro
