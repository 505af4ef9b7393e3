#pragma once

// The train list's filter in C++, with the rules of TrainFilter.js: the window runs this one
// over every train of a frame, so that thousands of trains never pass through the script engine.
// Both forms are held to one table of cases.

#include "qml/train_choice.h"

#include <QString>
#include <QVariantMap>

namespace quarro {

using TrainLocation = train_choice::Location;
using TrainMotion = train_choice::Motion;

bool trainMatches(const QVariantMap& train, const QString& query, TrainLocation location,
                  TrainMotion motion);

}  // namespace quarro
