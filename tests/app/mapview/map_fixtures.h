#pragma once

#include "mapview/map_item.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdint>
#include <memory>
#include <vector>

namespace quarro {

// The map's colours as the user sees them, written out independently of the item.
namespace palette {
inline const QColor background{"#070b0a"};
inline const QColor link{"#a6b8ad"};
inline const QColor junction{"#d3a873"};
inline const QColor path{"#e4bf50"};
inline const QColor reservation{"#65db87"};
inline const QColor occupation{"#ff6b6b"};
inline const QColor train{"#86d8c9"};
inline const QColor selectedTrain{"#ffdf75"};
inline const QColor label{"#f1eed6"};
inline const QColor signal{"#80bdd8"};
inline const QColor marker{"#e6c789"};
// Not a map colour: the fill of the test pictures given to signals.
inline const QColor picture{"#1030ff"};
}  // namespace palette

// The hints of the painter that the window gives an item that paints itself.
constexpr QPainter::RenderHints windowHints =
    QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform;

QString idText(std::uint64_t id);
QByteArray encodeNodes(const std::vector<SdkTrackNode>& nodes);

// A node whose point is drawn at the given item point by a view of scale 1 centred on the
// world origin.
SdkTrackNode nodeAt(std::uint64_t id, QPointF itemPoint, QSizeF itemSize, std::uint64_t linkA = 0,
                    std::uint64_t linkB = 0);

QVariantMap liveData(const std::vector<SdkTrackNode>& nodes);
QVariantMap trainEntry(const QString& id, const QString& name, std::uint64_t track, double fraction,
                       bool positioned = true);
QVariantMap spanEntry(std::uint64_t train, std::uint64_t track);

std::unique_ptr<MapItem> makeItem(QSizeF size);

// The map background with one text on it, drawn as the map draws its texts; without a
// font, in the painter's default one.
QImage textOnBackground(QSize size, QPointF baseline, const QString& text, const QColor& color,
                        const QFont* font = nullptr);
QImage render(MapItem& item);

// The colour among the map's colours (and the test picture's) that a pixel is closest to,
// so that antialiased edges still read as the mark they belong to.
QColor nearestColor(const QImage& image, QPoint pixel);
int countNear(const QImage& image, const QRect& area, const QColor& color);

}  // namespace quarro
