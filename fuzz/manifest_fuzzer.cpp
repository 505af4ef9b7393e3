// The update manifest as the updater reads it, from a body of at most 64 KiB: whatever the server
// sends, validation answers without crashing, and it never accepts an installer address, digest
// or size that the download could not use safely.

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "updater/update_manifest.h"

namespace {

constexpr std::size_t kLargestManifest = 65536;
constexpr qint64 kLargestInstaller = 536870912;

bool isUsable(const quarro::UpdateManifest& manifest) {
    static const QRegularExpression digest(QStringLiteral("^[a-f0-9]{64}$"));
    return quarro::isAllowedFeedUrl(manifest.url) && manifest.size > 0 &&
           manifest.size <= kLargestInstaller &&
           digest.match(QString::fromLatin1(manifest.sha256)).hasMatch();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestManifest) return -1;  // the updater drops such a body unread
    const QByteArray body =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) return 0;
    quarro::UpdateManifest manifest;
    if (quarro::validateManifest(document.object(), QStringLiteral(QUARRO_RUNNING_VERSION),
                                 manifest) &&
        !isUsable(manifest)) {
        std::abort();
    }
    return 0;
}
