#pragma once

#include "update_manifest.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class QNetworkReply;

namespace quarro {

// Keeps the installation up to date: checks an https manifest, downloads and verifies a newer
// installer, and starts it silently when the application quits.
class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)

public:
    // When checks happen; only tests shorten these.
    struct Schedule {
        int firstCheckMs = 3000;
        int periodMs = 21600000;
    };

    explicit Updater(QObject* parent = nullptr);
    Updater(const QString& applicationDir, Schedule schedule, QObject* parent = nullptr);

    QString status() const { return statusText; }
    bool ready() const { return !installerPath.isEmpty(); }

    Q_INVOKABLE void check();
    Q_INVOKABLE void restart();

    // Runs when the application is about to quit: re-verifies the installer, then starts it.
    void installAtExit();

signals:
    void changed();

private:
    struct Download;

    void setStatus(const QString& text);
    void readFeed();
    QNetworkReply* get(const QUrl& url);
    void onManifestReply(QNetworkReply* reply, const QByteArray& body);
    void startDownload(const UpdateManifest& manifest);
    void onDownloadChunk(QNetworkReply* reply, Download& download);
    void onDownloadFinished(QNetworkReply* reply, Download& download);
    void rejectDownload(Download& download);

    QNetworkAccessManager network;
    QUrl feedUrl;
    QString statusText;
    QString installerPath;
    QByteArray installerSha256;
    bool busy = false;
    bool relaunch = false;
    QString applicationDir;
    QTimer periodicCheck;
};

}  // namespace quarro
