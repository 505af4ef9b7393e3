#pragma once

#include "mark_stamps.h"

#include <QtCore/QPointF>

#include <map>
#include <optional>
#include <tuple>

class QPainter;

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

// The stamps of every overlay mark, kept with the item and made as marks are first drawn.
class MapStamps {
public:
    MapStamps();

    StampSet pathPoint;
    StampSet reservation;
    StampSet occupation;
    StampSet train;
    StampSet selectedTrain;
    StampSet& signalStem(bool marker);
    StampSet& signalSymbol(mapmarks::SignalGlyph glyph, std::optional<int> state);

private:
    std::map<bool, StampSet> stems;
    std::map<std::tuple<mapmarks::SignalGlyph, bool, int>, StampSet> symbols;
};
