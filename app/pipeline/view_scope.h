#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

#include <cstdint>

namespace quarro::view_scope {
Q_NAMESPACE
QML_NAMED_ELEMENT(ViewScope)

// Which tracks the track list shows, in the order the window's scope box lists them. QML sees
// these names as `ViewScope.<name>` under `import Quarro.View`, whose library alone compiles the
// meta-object, so code that only needs the values does not depend on it.
enum ViewScope : std::int32_t {
    TracksWithTrains = 0,
    TracksWithSignals = 1,
    AllTracks = 2,
    OneTrack = 3,
};
Q_ENUM_NS(ViewScope)

constexpr ViewScope first = TracksWithTrains;
constexpr ViewScope last = OneTrack;

}  // namespace quarro::view_scope

namespace quarro {
using view_scope::ViewScope;
}  // namespace quarro
