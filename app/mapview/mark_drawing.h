#pragma once

#include <QtCore/QPointF>

#include <optional>

class QPainter;

namespace quarro {

// The overlay marks that the map draws by the thousand, each drawn straight onto a painter at
// a point; the stamps prepared from them must look the same.
namespace mapmarks {

void drawPathPoint(QPainter& painter, QPointF point);
void drawReservation(QPainter& painter, QPointF point);
void drawOccupation(QPainter& painter, QPointF point);
void drawTrainDot(QPainter& painter, QPointF point, bool selected);

enum class SignalGlyph { circle, balise, marker };

// Sets the signal pen and brush and draws the stem.
void drawSignalStem(QPainter& painter, QPointF point, bool marker);
// The stem, then the glyph of the kind, then the state number when one is given.
void drawSignalSymbol(QPainter& painter, QPointF point, SignalGlyph glyph,
                      std::optional<int> state);

}  // namespace mapmarks

}  // namespace quarro
