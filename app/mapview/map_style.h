#pragma once

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPen>

namespace quarro {

// The map's palette and pens, in one place so that every layer agrees on them.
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
