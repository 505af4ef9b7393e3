#include "updater/update_manifest.h"

#include "updater/installer_platform.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <QVersionNumber>

namespace quarro {
namespace {

constexpr double kLargestInstaller = 536870912.0;  // 512 MiB

const QRegularExpression& versionPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9]{1,4}\\.[0-9]{1,4}\\.[0-9]{1,4}$"));
    return pattern;
}

const QRegularExpression& digestPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[a-f0-9]{64}$"));
    return pattern;
}

qint64 wholeSize(const QJsonValue& value) {
    const double v = value.isDouble() ? value.toDouble() : -1.0;
    return (v > 0.0 && v <= kLargestInstaller) ? static_cast<qint64>(v) : 0;
}

UpdateManifest readManifest(const QJsonObject& object) {
    UpdateManifest manifest;
    manifest.version = object.value(QStringLiteral("version")).toString();
    manifest.url = QUrl(object.value(QStringLiteral("url")).toString(), QUrl::TolerantMode);
    manifest.sha256 = object.value(QStringLiteral("sha256")).toString().toLatin1().toLower();
    manifest.size = wholeSize(object.value(QStringLiteral("size")));
    return manifest;
}

bool isNewer(const QString& candidate, const QString& running) {
    return QVersionNumber::compare(QVersionNumber::fromString(candidate),
                                   QVersionNumber::fromString(running)) > 0;
}

}  // namespace

bool isAllowedFeedUrl(const QUrl& url) {
    return url.isValid() &&
           url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0 &&
           !url.host(QUrl::FullyDecoded).isEmpty() && url.userName().isEmpty() &&
           url.password().isEmpty();
}

bool validateManifest(const QJsonObject& object, const QString& runningVersion,
                      UpdateManifest& manifest) {
    manifest = readManifest(object);
    return object.value(QStringLiteral("schema")).toInt() == 1 &&
           object.value(QStringLiteral("product")).toString() == QStringLiteral("QuarroOrvel") &&
           object.value(QStringLiteral("platform")).toString() == kUpdatePlatform &&
           versionPattern().match(manifest.version).hasMatch() &&
           isNewer(manifest.version, runningVersion) && isAllowedFeedUrl(manifest.url) &&
           digestPattern().match(QString::fromLatin1(manifest.sha256)).hasMatch() &&
           manifest.size > 0 &&
           static_cast<double>(manifest.size) == object.value(QStringLiteral("size")).toDouble();
}

}  // namespace quarro
