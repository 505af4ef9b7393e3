#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

namespace quarro {

// What a manifest announces, as far as the download needs it.
struct UpdateManifest {
    QString version;
    QUrl url;
    QByteArray sha256;  // lower-case hexadecimal
    qint64 size = 0;
};

// Only plain https addresses with a host and without credentials are ever contacted.
bool isAllowedFeedUrl(const QUrl& url);

// Fills `manifest` from `object` whatever the outcome, then answers whether the manifest
// describes an installer newer than `runningVersion` for this product and platform.
bool validateManifest(const QJsonObject& object, const QString& runningVersion,
                      UpdateManifest& manifest);

}  // namespace quarro
