#pragma once

#include <QString>

namespace quarro {

// The platform an update manifest must announce for this build.
extern const QString kUpdatePlatform;

// File name ending of a downloaded installer on this platform.
extern const QString kInstallerSuffix;

// Prepares a verified installer file to be started; false when that is impossible.
bool makeInstallerStartable(const QString& path);

}  // namespace quarro
