#pragma once

#include "mapview/mark_drawing.h"
#include "mapview/stamp_set.h"

#include <map>
#include <optional>
#include <tuple>

namespace quarro {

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

}  // namespace quarro
