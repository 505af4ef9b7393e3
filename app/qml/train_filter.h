#pragma once

// The train list's filter in C++, with the very rules of TrainFilter.js: the window runs this
// one over every train of a frame, so that thousands of trains never pass through the script
// engine. The rules follow the script's comparisons exactly (a flag counts only when it is the
// boolean true, a speed only when it is a number), since the train maps come as QVariants.

#include <QString>
#include <QVariantMap>

namespace quarro {

// location: 0 all, 1 positioned only, 2 unpositioned only.
// motion: 0 all, 1 moving, 2 standing with a measured speed, 3 speed not measured.
bool trainMatches(const QVariantMap& train, const QString& query, int location, int motion);

}  // namespace quarro
