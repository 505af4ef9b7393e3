#include "mapview/map_stamps.h"

#include <QtGui/QPainter>

namespace quarro {

MapStamps::MapStamps()
    : pathPoint(mapmarks::drawPathPoint),
      reservation(mapmarks::drawReservation),
      occupation(mapmarks::drawOccupation),
      train(
          [](QPainter& painter, QPointF point) { mapmarks::drawTrainDot(painter, point, false); }),
      selectedTrain(
          [](QPainter& painter, QPointF point) { mapmarks::drawTrainDot(painter, point, true); }) {}

StampSet& MapStamps::signalStem(bool marker) {
    auto found = stems.find(marker);
    if (found == stems.end())
        found = stems
                    .emplace(marker, StampSet([marker](QPainter& painter, QPointF point) {
                                 mapmarks::drawSignalStem(painter, point, marker);
                             }))
                    .first;
    return found->second;
}

StampSet& MapStamps::signalSymbol(mapmarks::SignalGlyph glyph, std::optional<int> state) {
    const auto key = std::make_tuple(glyph, state.has_value(), state.value_or(0));
    auto found = symbols.find(key);
    if (found == symbols.end())
        found = symbols
                    .emplace(key, StampSet([glyph, state](QPainter& painter, QPointF point) {
                                 mapmarks::drawSignalSymbol(painter, point, glyph, state);
                             }))
                    .first;
    return found->second;
}

}  // namespace quarro
