#pragma once

// The train list's filter in C++, with the rules of TrainFilter.js: the window runs this one
// over every train of a frame, so that thousands of trains never pass through the script engine.
// Both forms are held to one table of cases.

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace quarro::train_choice {
Q_NAMESPACE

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

namespace quarro {

using TrainLocation = train_choice::Location;
using TrainMotion = train_choice::Motion;

bool trainMatches(const QVariantMap& train, const QString& query, TrainLocation location,
                  TrainMotion motion);

}  // namespace quarro
