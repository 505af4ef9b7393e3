#pragma once

#include <QString>

class QQmlApplicationEngine;

namespace quarro {

// Grabs the engine's first root window and saves it, the format following from the file name's
// suffix. False when there is no window or the file cannot be written.
bool saveWindowGrab(const QQmlApplicationEngine& engine, const QString& path);

}  // namespace quarro
