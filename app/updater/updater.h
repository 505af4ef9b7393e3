#pragma once

#include "updater/abstract_updater.h"
#include "updater/update_manifest.h"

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
class Updater : public AbstractUpdater {
    Q_OBJECT

public:
    // When checks happen, and how long a manifest or installer transfer may take in all; only
    // tests shorten these. The installer's limit lets the largest one allowed (512 MiB) come in
    // at about 150 KB/s.
    struct Schedule {
        int firstCheckMs = 3000;
        int periodMs = 21600000;
        int manifestDeadlineMs = 120000;
        int installerDeadlineMs = 3600000;
    };

    explicit Updater(QObject* parent = nullptr);
    Updater(const QString& applicationDir, Schedule schedule, QObject* parent = nullptr);

    QString status() const override { return statusText; }
    bool ready() const override { return !installerPath.isEmpty(); }

    void check() override;
    void restart() override;

    // Runs when the application is about to quit: re-verifies the installer, then starts it.
    void installAtExit();

private:
    struct Download;

    void setStatus(const QString& text);
    void readFeed();
    QNetworkReply* get(const QUrl& url, int deadlineMs);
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
    Schedule schedule;
    QTimer periodicCheck;
};

}  // namespace quarro
