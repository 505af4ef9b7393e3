#include "updater/installer_platform.h"

#include <QFile>

namespace quarro {

#ifdef Q_OS_WIN
const QString kUpdatePlatform = QStringLiteral("windows-x64");
const QString kInstallerSuffix = QStringLiteral(".exe");

bool makeInstallerStartable(const QString&) { return true; }
#else
const QString kUpdatePlatform = QStringLiteral("linux-x64");
const QString kInstallerSuffix = QStringLiteral(".run");

// Only the owner may run it: the file sits in a per-user folder and nobody else should be
// able to start what this user downloaded.
bool makeInstallerStartable(const QString& path) {
    return QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
#endif

}  // namespace quarro
