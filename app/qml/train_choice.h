#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace quarro::train_choice {
Q_NAMESPACE
QML_NAMED_ELEMENT(TrainChoice)

// The choices of the train list's two filter boxes, in the order the boxes list them. QML and
// the script see these names as `TrainChoice.<name>` under `import Quarro.View`. A value outside
// the list sets no condition.
enum Location : int {
    AnyLocation = 0,
    Positioned = 1,
    Unpositioned = 2,
};
Q_ENUM_NS(Location)

// A speed counts as measured when the library has one and it is not its fallback value.
enum Motion : int {
    AnyMotion = 0,
    Moving = 1,
    StandingMeasured = 2,
    SpeedNotMeasured = 3,
};
Q_ENUM_NS(Motion)

}  // namespace quarro::train_choice
