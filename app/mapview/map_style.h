#pragma once

#include <QtCore/QString>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPen>

namespace quarro {

// The map's palette, pens and type, in one place so that every layer agrees on them. The window
// takes its map panel's background and selection colours and its own type family from here, so
// that the map and its frame read as one.
namespace mapstyle {

inline const QColor background{"#070b0a"};
inline const QColor link{"#a6b8ad"};
inline const QColor junction{"#d3a873"};
inline const QColor path{"#e4bf50"};
inline const QColor reservation{"#65db87"};
inline const QColor occupation{"#ff6b6b"};
inline const QColor train{"#86d8c9"};
inline const QColor selectedTrain{"#ffdf75"};
inline const QColor trainLabel{"#f1eed6"};
inline const QColor signal{"#80bdd8"};
inline const QColor marker{"#e6c789"};

inline const QString fontFamily = QStringLiteral("Segoe UI");

inline constexpr double linkWidth = 1.3;
inline constexpr double junctionWidth = 1.4;
inline constexpr double pathWidth = 3.0;
inline constexpr double usageWidth = 2.0;
inline constexpr double signalWidth = 1.5;

inline QPen pen(const QColor& color, double width) {
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

}  // namespace mapstyle

}  // namespace quarro
