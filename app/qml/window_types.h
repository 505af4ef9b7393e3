#pragma once

// The C++ types the window's QML imports besides its own module, registered by whatever shows
// the window before it loads it: the map item as RailMap in Quarro.Map 1.0, and the names of
// the track view's and the train filter's choices in Quarro.View 1.0.

#include <QtQml/qqml.h>

namespace quarro {

void registerChoiceNames();

// `Map` is the map item, or a double of it where the window is tested without painting.
template <typename Map>
void registerWindowTypes() {
    qmlRegisterType<Map>("Quarro.Map", 1, 0, "RailMap");
    registerChoiceNames();
}

}  // namespace quarro
