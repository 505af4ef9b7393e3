#pragma once

#include <QtCore/QRectF>
#include <QtQuick/QSGNode>

#include <cstdint>
#include <memory>

class QQuickWindow;
class QSGImageNode;
class QSGRectangleNode;
class QSGTexture;

namespace quarro {

struct FinishedPicture;

// The scene-graph node of the map: one finished picture, as a texture, laid over a rectangle
// of the item, or the map's background alone. Its texture is made once per picture; a new
// rectangle costs nothing more, and the picture is kept while the background is shown.
class PictureNode : public QSGNode {
public:
    explicit PictureNode(QQuickWindow& window);
    ~PictureNode() override;

    // Lays the picture over rect, cut to clip (the item), since a picture moved or scaled
    // beyond the item must not cover what lies around it.
    void show(QQuickWindow& window, const FinishedPicture& picture, const QRectF& rect,
              const QRectF& clip);
    // Covers area with the map's background, as a picture of no network would, instead.
    void showBackground(const QRectF& area);

private:
    QSGRectangleNode* background;
    QSGImageNode* image;
    std::unique_ptr<QSGTexture> texture;
    std::uint64_t shownSerial = 0;
};

}  // namespace quarro
