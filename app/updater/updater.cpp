#include "updater/updater.h"

#include "updater/installer_platform.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace quarro {
namespace {

constexpr qint64 kManifestLimit = 65536;
constexpr qint64 kFeedFileLimit = 65536;
constexpr int kTransferTimeoutMs = 30000;

const QString kStatusManaged = QStringLiteral("Mises à jour gérées par HLV Hub");
const QString kStatusNoServer = QStringLiteral("Mises à jour : serveur non configuré");
const QString kStatusChecking = QStringLiteral("Recherche de mise à jour…");
const QString kStatusUnavailable = QStringLiteral("Serveur de mises à jour indisponible");
const QString kStatusInvalidManifest = QStringLiteral("Manifest de mise à jour invalide");
const QString kStatusUpToDate = QStringLiteral("Orvel et SDK à jour");
const QString kStatusIncompatible = QStringLiteral("Mise à jour incompatible ou invalide");
const QString kStatusCannotPrepare = QStringLiteral("Impossible de préparer la mise à jour");
const QString kStatusDownloading = QStringLiteral("Téléchargement du Orvel et du SDK…");
const QString kStatusReady = QStringLiteral("Mise à jour prête · installation à la fermeture");
const QString kStatusRejected =
    QStringLiteral("Mise à jour rejetée : téléchargement incomplet ou empreinte incorrecte");

QUrl feedFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() >= kFeedFileLimit) return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonValue feed = document.object().value(QStringLiteral("feed"));
    return feed.isString() ? QUrl(feed.toString(), QUrl::TolerantMode) : QUrl();
}

}  // namespace

// Everything one installer download carries between its handlers.
struct Updater::Download {
    UpdateManifest manifest;
    QString path;
    std::unique_ptr<QSaveFile> file;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    qint64 received = 0;
};

Updater::Updater(QObject* parent)
    : Updater(QCoreApplication::applicationDirPath(), Schedule{}, parent) {}

Updater::Updater(const QString& applicationDir, Schedule schedule, QObject* parent)
    : AbstractUpdater(parent), applicationDir(applicationDir), schedule(schedule) {
    if (QFile::exists(QDir(applicationDir).filePath(QStringLiteral(".hlv-project.json")))) {
        setStatus(kStatusManaged);
        return;
    }
    readFeed();
    setStatus(isAllowedFeedUrl(feedUrl)
                  ? QStringLiteral("Orvel %1").arg(QCoreApplication::applicationVersion())
                  : kStatusNoServer);
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Updater::installAtExit);
    periodicCheck.setInterval(schedule.periodMs);
    connect(&periodicCheck, &QTimer::timeout, this, &Updater::check);
    periodicCheck.start();
    QTimer::singleShot(schedule.firstCheckMs, this, &Updater::check);
}

void Updater::setStatus(const QString& text) {
    statusText = text;
    emit changed();
}

void Updater::readFeed() {
    feedUrl = feedFromFile(QDir(applicationDir).filePath(QStringLiteral("update.json")));
}

QNetworkReply* Updater::get(const QUrl& url, int deadlineMs) {
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network.get(request);
    // The transfer time-out only notices silence: a server that trickles a byte now and then
    // would keep the transfer, and the updater with it, busy for ever. Cut off, the transfer
    // fails as any other does.
    QTimer::singleShot(deadlineMs, reply, [reply] {
        if (reply->isRunning()) reply->abort();
    });
    return reply;
}

void Updater::check() {
    if (busy || ready()) return;
    if (!isAllowedFeedUrl(feedUrl)) {
        setStatus(kStatusNoServer);
        return;
    }
    busy = true;
    setStatus(kStatusChecking);
    QNetworkReply* reply = get(feedUrl, schedule.manifestDeadlineMs);
    auto body = std::make_shared<QByteArray>();
    connect(reply, &QNetworkReply::readyRead, this, [reply, body] {
        body->append(reply->readAll());
        if (body->size() > kManifestLimit) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body] {
        body->append(reply->readAll());
        onManifestReply(reply, *body);
    });
}

void Updater::onManifestReply(QNetworkReply* reply, const QByteArray& body) {
    reply->deleteLater();
    busy = false;
    if (reply->error() != QNetworkReply::NoError || body.size() > kManifestLimit ||
        !isAllowedFeedUrl(reply->url())) {
        setStatus(kStatusUnavailable);
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        setStatus(kStatusInvalidManifest);
        return;
    }
    const QJsonObject object = document.object();
    const QString running = QCoreApplication::applicationVersion();
    UpdateManifest manifest;
    if (validateManifest(object, running, manifest)) {
        startDownload(manifest);
        return;
    }
    setStatus(object.value(QStringLiteral("version")).toString() == running ? kStatusUpToDate
                                                                            : kStatusIncompatible);
}

void Updater::startDownload(const UpdateManifest& manifest) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                           QStringLiteral("/updates");
    if (!QDir().mkpath(folder)) {
        setStatus(kStatusCannotPrepare);
        return;
    }
    auto download = std::make_shared<Download>();
    download->manifest = manifest;
    download->path = folder + QStringLiteral("/setup-") +
                     QUuid::createUuid().toString(QUuid::WithoutBraces) + kInstallerSuffix;
    download->file = std::make_unique<QSaveFile>(download->path);
    if (!download->file->open(QIODevice::WriteOnly)) {
        setStatus(kStatusCannotPrepare);
        return;
    }
    busy = true;
    setStatus(kStatusDownloading);
    QNetworkReply* reply = get(manifest.url, schedule.installerDeadlineMs);
    connect(reply, &QNetworkReply::readyRead, this,
            [this, reply, download] { onDownloadChunk(reply, *download); });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, download] { onDownloadFinished(reply, *download); });
}

void Updater::onDownloadChunk(QNetworkReply* reply, Download& download) {
    const QByteArray chunk = reply->readAll();
    download.received += chunk.size();
    // Never write past what the manifest announced: a longer body is not the installer it named.
    if (download.received > download.manifest.size) {
        reply->abort();
        return;
    }
    if (download.file->write(chunk) < chunk.size()) {
        reply->abort();
        return;
    }
    download.hash.addData(chunk);
}

void Updater::onDownloadFinished(QNetworkReply* reply, Download& download) {
    reply->deleteLater();
    busy = false;
    if (reply->error() != QNetworkReply::NoError || !isAllowedFeedUrl(reply->url()) ||
        download.received != download.manifest.size) {
        rejectDownload(download);
        return;
    }
    const QByteArray digest = download.hash.result().toHex();
    if (digest != download.manifest.sha256 || !download.file->commit()) {
        rejectDownload(download);
        return;
    }
    download.file.reset();
    installerPath = download.path;
    installerSha256 = download.manifest.sha256;
    setStatus(kStatusReady);
}

void Updater::rejectDownload(Download& download) {
    if (download.file) {
        download.file->cancelWriting();
        download.file.reset();  // discards the temporary file now, not when the reply goes
    }
    setStatus(kStatusRejected);
}

void Updater::restart() {
    if (!ready()) return;
    relaunch = true;
    QCoreApplication::quit();
}

void Updater::installAtExit() {
    if (installerPath.isEmpty()) return;
    QFile file(installerPath);
    if (!file.open(QIODevice::ReadOnly)) return;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return;
    if (hash.result().toHex() != installerSha256) return;
    file.close();
    if (!makeInstallerStartable(installerPath)) return;
    QStringList arguments{QStringLiteral("/VERYSILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
                          QStringLiteral("/NORESTART"), QStringLiteral("/DIR=") + applicationDir};
    if (relaunch) arguments << QStringLiteral("/RELAUNCH");
    QProcess::startDetached(installerPath, arguments);
}

}  // namespace quarro
