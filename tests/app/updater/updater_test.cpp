#include "updater/installer_platform.h"
#include "tls_test_server.h"
#include "updater/update_manifest.h"
#include "updater/updater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using quarro::Updater;

namespace {

const QString kNoServer = QStringLiteral("Mises à jour : serveur non configuré");
const QString kChecking = QStringLiteral("Recherche de mise à jour…");
const QString kUnavailable = QStringLiteral("Serveur de mises à jour indisponible");
const QString kInvalidManifest = QStringLiteral("Manifest de mise à jour invalide");
const QString kUpToDate = QStringLiteral("Orvel et SDK à jour");
const QString kIncompatible = QStringLiteral("Mise à jour incompatible ou invalide");
const QString kReady = QStringLiteral("Mise à jour prête · installation à la fermeture");
const QString kRejected =
    QStringLiteral("Mise à jour rejetée : téléchargement incomplet ou empreinte incorrecte");
const QString kManaged = QStringLiteral("Mises à jour gérées par HLV Hub");

constexpr int kNetworkWaitMs = 20000;
// Checks only when a test asks for one.
const Updater::Schedule kManualChecks{3600000, 3600000};
// Checks only when a test asks for one, and transfers cut off after a second.
const Updater::Schedule kShortDeadlines{3600000, 3600000, 1000, 1000};
// A transfer of this many bytes, served a byte every half second, lasts about 5.5 s: ten times
// the short deadline below, and a fraction of the long one.
constexpr int kTricklingBytes = 12;
constexpr int kShortDeadlineMs = 500;
constexpr int kLongDeadlineMs = 3600000;

QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A JSON object text padded with a filler key to exactly `size` bytes.
QByteArray paddedJson(QJsonObject object, int size) {
    object.insert(QStringLiteral("pad"), QString());
    const int base = QJsonDocument(object).toJson(QJsonDocument::Compact).size();
    object.insert(QStringLiteral("pad"), QString(size - base, QLatin1Char('x')));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject goodManifest(const QUrl& url, const QByteArray& sha256, qint64 size) {
    return QJsonObject{{"schema", 1},
                       {"product", "QuarroOrvel"},
                       {"platform", quarro::kUpdatePlatform},
                       {"version", "0.6.0"},
                       {"url", url.toString()},
                       {"sha256", QString::fromLatin1(sha256)},
                       {"size", static_cast<double>(size)}};
}

// The same file, served a byte every half second.
QUrl dripping(QUrl url) {
    url.setPath(QStringLiteral("/drip") + url.path());
    return url;
}

bool isSettled(const Updater& updater) { return !updater.status().endsWith(QStringLiteral("…")); }

QStringList installerFiles() {
    const QDir updates(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                       QStringLiteral("/updates"));
    return updates.entryList({QStringLiteral("setup-*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

class UpdaterTest : public QObject {
    Q_OBJECT

private:
    TlsTestServer server;
    std::unique_ptr<QTemporaryDir> appDir;
    QString recordPath;
    int servedFiles = 0;

    void writeAppFile(const QString& name, const QByteArray& bytes) {
        QFile file(appDir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QUrl serve(const QByteArray& bytes) {
        const QString name = QStringLiteral("file-%1").arg(++servedFiles);
        server.writeFile(name, bytes);
        return server.url(name);
    }

    void useFeed(const QUrl& feed) {
        writeAppFile(QStringLiteral("update.json"),
                     QJsonDocument(QJsonObject{{"feed", feed.toString()}}).toJson());
    }

    // An installer that records the arguments it was started with.
    QByteArray recordingInstaller() const {
        return QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" > '") + recordPath.toUtf8() +
               QByteArray("'\n");
    }

    // Serves `installer` under a manifest announcing `announced` bytes with `digest`.
    void offer(const QByteArray& installer, qint64 announced, const QByteArray& digest) {
        const QUrl installerUrl = serve(installer);
        const QByteArray manifest =
            QJsonDocument(goodManifest(installerUrl, digest, announced)).toJson();
        useFeed(serve(manifest));
    }

    void checkAndSettle(Updater& updater) {
        updater.check();
        QTRY_VERIFY_WITH_TIMEOUT(isSettled(updater), kNetworkWaitMs);
    }

    QStringList recordedArguments() const {
        QFile record(recordPath);
        if (!record.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase() { QVERIFY(server.start()); }

    void init() {
        appDir = std::make_unique<QTemporaryDir>();
        QVERIFY(appDir->isValid());
        recordPath = appDir->filePath(QStringLiteral("installer-arguments.txt"));
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
            .removeRecursively();
    }

    void feedConfiguration_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("status");
        const QJsonObject good{{"feed", "https://127.0.0.1:9/manifest.json"}};
        const auto feed = [](const char* text) {
            return QJsonDocument(QJsonObject{{"feed", text}}).toJson();
        };
        QTest::newRow("no file") << false << QByteArray() << kNoServer;
        QTest::newRow("65535 bytes")
            << true << paddedJson(good, 65535) << QStringLiteral("Orvel 0.5.0");
        QTest::newRow("65536 bytes") << true << paddedJson(good, 65536) << kNoServer;
        QTest::newRow("plain http") << true << feed("http://127.0.0.1:9/m.json") << kNoServer;
        QTest::newRow("empty host") << true << feed("https:///m.json") << kNoServer;
        QTest::newRow("user name") << true << feed("https://user@127.0.0.1/m.json") << kNoServer;
        QTest::newRow("password") << true << feed("https://:secret@127.0.0.1/m.json") << kNoServer;
        QTest::newRow("upper-case scheme")
            << true << feed("HTTPS://127.0.0.1/m.json") << QStringLiteral("Orvel 0.5.0");
        QTest::newRow("not json") << true << QByteArray("feed=https://x") << kNoServer;
        QTest::newRow("not an object") << true << QByteArray("[\"https://x\"]") << kNoServer;
        QTest::newRow("feed not text") << true << QByteArray("{\"feed\": 5}") << kNoServer;
    }

    void feedConfiguration() {
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        QFETCH(QString, status);
        if (present) writeAppFile(QStringLiteral("update.json"), content);
        Updater updater(appDir->path(), kManualChecks);
        QCOMPARE(updater.status(), status);
        QVERIFY(!updater.ready());
    }

    void firstCheckWithoutServerReportsItAgain() {
        Updater updater(appDir->path(), Updater::Schedule{50, 3600000});
        QSignalSpy changed(&updater, &Updater::changed);
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(updater.status(), kNoServer);
    }

    void markerFileMeansManaged() {
        writeAppFile(QStringLiteral(".hlv-project.json"), QByteArray());
        useFeed(server.url(QStringLiteral("never-fetched.json")));
        Updater updater(appDir->path(), Updater::Schedule{20, 20});
        QSignalSpy changed(&updater, &Updater::changed);
        QTest::qWait(300);  // both timers would have fired many times by now
        QCOMPARE(changed.count(), 0);
        QCOMPARE(updater.status(), kManaged);
        updater.check();
        QCOMPARE(updater.status(), kNoServer);
    }

    void validateManifest_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("accepted");
        const QString digits64(64, QLatin1Char('a'));
        QTest::newRow("good") << QString() << QJsonValue() << true;
        QTest::newRow("schema 2") << "schema" << QJsonValue(2) << false;
        QTest::newRow("schema 1.0") << "schema" << QJsonValue(1.0) << true;
        QTest::newRow("schema 1.5") << "schema" << QJsonValue(1.5) << false;
        QTest::newRow("schema as text") << "schema" << QJsonValue("1") << false;
        QTest::newRow("product case") << "product" << QJsonValue("quarroorvel") << false;
        QTest::newRow("other platform") << "platform" << QJsonValue("macos-arm64") << false;
        QTest::newRow("same version") << "version" << QJsonValue("0.5.0") << false;
        QTest::newRow("leading zero") << "version" << QJsonValue("0.05.0") << false;
        QTest::newRow("older") << "version" << QJsonValue("0.4.9") << false;
        QTest::newRow("newer major") << "version" << QJsonValue("1.0.0") << true;
        QTest::newRow("four groups") << "version" << QJsonValue("0.6.0.1") << false;
        QTest::newRow("five digits") << "version" << QJsonValue("10000.0.0") << false;
        QTest::newRow("two groups") << "version" << QJsonValue("0.6") << false;
        QTest::newRow("http url") << "url" << QJsonValue("http://127.0.0.1/s.run") << false;
        QTest::newRow("url with user") << "url" << QJsonValue("https://u@127.0.0.1/s.run") << false;
        QTest::newRow("upper-case digest") << "sha256" << QJsonValue(digits64.toUpper()) << true;
        QTest::newRow("63 digits") << "sha256" << QJsonValue(digits64.left(63)) << false;
        QTest::newRow("65 digits") << "sha256" << QJsonValue(digits64 + "a") << false;
        QTest::newRow("non-hex digest") << "sha256" << QJsonValue(QString(64, 'g')) << false;
        QTest::newRow("largest size") << "size" << QJsonValue(536870912.0) << true;
        QTest::newRow("size above") << "size" << QJsonValue(536870913.0) << false;
        QTest::newRow("size 0") << "size" << QJsonValue(0) << false;
        QTest::newRow("size -1") << "size" << QJsonValue(-1) << false;
        QTest::newRow("size 1.5") << "size" << QJsonValue(1.5) << false;
        QTest::newRow("size as text") << "size" << QJsonValue("100") << false;
    }

    void validateManifest() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, accepted);
        QJsonObject object = goodManifest(QUrl(QStringLiteral("https://127.0.0.1/setup")),
                                          QByteArray(64, 'b'), 1000);
        if (!key.isEmpty()) object.insert(key, value);
        quarro::UpdateManifest manifest;
        QCOMPARE(quarro::validateManifest(object, QStringLiteral("0.5.0"), manifest), accepted);
        // The record is filled whatever the verdict.
        QCOMPARE(manifest.version, object.value(QStringLiteral("version")).toString());
        QCOMPARE(manifest.sha256,
                 object.value(QStringLiteral("sha256")).toString().toLatin1().toLower());
        if (accepted) QCOMPARE(static_cast<double>(manifest.size), object.value("size").toDouble());
    }

    void manifestReplies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("redirectToHttp");
        QTest::addColumn<QString>("status");
        const QJsonObject sameVersion{{"version", "0.5.0"}, {"product", "Other"}};
        QTest::newRow("65536-byte body is parsed")
            << paddedJson(sameVersion, 65536) << false << kUpToDate;
        QTest::newRow("65537-byte body is refused")
            << paddedJson(sameVersion, 65537) << false << kUnavailable;
        QTest::newRow("not an object") << QByteArray("[1, 2]") << false << kInvalidManifest;
        QTest::newRow("not json") << QByteArray("<html>") << false << kInvalidManifest;
        QTest::newRow("equal in number only")
            << QJsonDocument(QJsonObject{{"version", "0.05.0"}}).toJson() << false << kIncompatible;
        QTest::newRow("redirect to http is not followed")
            << paddedJson(sameVersion, 100) << true << kUnavailable;
    }

    void manifestReplies() {
        QFETCH(QByteArray, body);
        QFETCH(bool, redirectToHttp);
        QFETCH(QString, status);
        QUrl feed = serve(body);
        if (redirectToHttp) feed.setPath(QStringLiteral("/to-http") + feed.path());
        useFeed(feed);
        Updater updater(appDir->path(), kManualChecks);
        checkAndSettle(updater);
        QCOMPARE(updater.status(), status);
        QVERIFY(!updater.ready());
    }

    void missingManifestIsUnavailable() {
        useFeed(server.url(QStringLiteral("does-not-exist.json")));
        Updater updater(appDir->path(), kManualChecks);
        checkAndSettle(updater);
        QCOMPARE(updater.status(), kUnavailable);
    }

    void downloads_data() {
        QTest::addColumn<int>("lengthChange");
        QTest::addColumn<bool>("wrongDigest");
        QTest::addColumn<QString>("status");
        QTest::newRow("complete and verified") << 0 << false << kReady;
        QTest::newRow("one byte too long") << 1 << false << kRejected;
        QTest::newRow("one byte short") << -1 << false << kRejected;
        QTest::newRow("digest differs") << 0 << true << kRejected;
    }

    void downloads() {
        QFETCH(int, lengthChange);
        QFETCH(bool, wrongDigest);
        QFETCH(QString, status);
        const QByteArray installer = recordingInstaller();
        QByteArray served = installer;
        if (lengthChange > 0) served.append('\n');
        if (lengthChange < 0) served.chop(1);
        offer(served, installer.size(),
              wrongDigest ? sha256Hex(installer + "x") : sha256Hex(served));
        Updater updater(appDir->path(), kManualChecks);
        checkAndSettle(updater);
        QCOMPARE(updater.status(), status);
        QCOMPARE(updater.ready(), status == kReady);
        QCOMPARE(installerFiles().size(), status == kReady ? 1 : 0);
        if (status == kReady) {
            QVERIFY(installerFiles().first().endsWith(quarro::kInstallerSuffix));
            // Ready is final: a further check does nothing.
            updater.check();
            QCOMPARE(updater.status(), kReady);
        }
    }

    void transferThatNeverEnds_data() {
        QTest::addColumn<bool>("installerDrips");  // else the manifest does
        QTest::addColumn<QString>("status");
        QTest::newRow("manifest") << false << kUnavailable;
        QTest::newRow("installer") << true << kRejected;
    }

    // A server that keeps a transfer alive with a byte now and then never lets the transfer
    // time-out fire: the overall deadline ends it, as any other failed transfer, and the next
    // check can start.
    void transferThatNeverEnds() {
        QFETCH(bool, installerDrips);
        QFETCH(QString, status);
        const QByteArray installer = recordingInstaller() + QByteArray(4096, '#');
        QUrl installerUrl = serve(installer);
        if (installerDrips) installerUrl = dripping(installerUrl);
        const QUrl manifest = serve(
            paddedJson(goodManifest(installerUrl, sha256Hex(installer), installer.size()), 4096));
        useFeed(installerDrips ? manifest : dripping(manifest));

        Updater updater(appDir->path(), kShortDeadlines);
        checkAndSettle(updater);
        QCOMPARE(updater.status(), status);
        QVERIFY(!updater.ready());
        QCOMPARE(installerFiles().size(), 0);
        updater.check();
        QCOMPARE(updater.status(), kChecking);
    }

    void eachTransferHasItsOwnDeadline_data() {
        QTest::addColumn<bool>("installerDrips");  // else the manifest does
        QTest::addColumn<int>("manifestDeadlineMs");
        QTest::addColumn<int>("installerDeadlineMs");
        QTest::addColumn<QString>("status");
        QTest::newRow("manifest") << false << kShortDeadlineMs << kLongDeadlineMs << kUnavailable;
        QTest::newRow("installer") << true << kLongDeadlineMs << kShortDeadlineMs << kRejected;
    }

    // A transfer that trickles for several seconds and then ends whole. Its own deadline, short,
    // cuts it off; the other transfer's deadline, long, lets it through. Were the deadlines
    // swapped, or one cut off only after the transfer's seconds, the transfer would end whole and
    // the check would end in another status: the outcome, not a measured time, tells them apart.
    void eachTransferHasItsOwnDeadline() {
        QFETCH(bool, installerDrips);
        QFETCH(int, manifestDeadlineMs);
        QFETCH(int, installerDeadlineMs);
        QFETCH(QString, status);
        const QByteArray installer(kTricklingBytes, '#');
        QUrl installerUrl = serve(installer);
        if (installerDrips) installerUrl = dripping(installerUrl);
        const QByteArray manifest =
            installerDrips
                ? QJsonDocument(goodManifest(installerUrl, sha256Hex(installer), installer.size()))
                      .toJson()
                : paddedJson(QJsonObject(), kTricklingBytes);
        useFeed(installerDrips ? serve(manifest) : dripping(serve(manifest)));

        Updater updater(appDir->path(), Updater::Schedule{3600000, 3600000, manifestDeadlineMs,
                                                          installerDeadlineMs});
        checkAndSettle(updater);
        QCOMPARE(updater.status(), status);
        QVERIFY(!updater.ready());
        QCOMPARE(installerFiles().size(), 0);
    }

    void installAtExitStartsTheVerifiedInstaller() {
        const QByteArray installer = recordingInstaller();
        offer(installer, installer.size(), sha256Hex(installer));
        Updater updater(appDir->path(), kManualChecks);
        checkAndSettle(updater);
        QCOMPARE(updater.status(), kReady);
        updater.installAtExit();
        QTRY_VERIFY_WITH_TIMEOUT(recordedArguments().size() == 4, 10000);
        QCOMPARE(recordedArguments(), QStringList({"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART",
                                                   "/DIR=" + appDir->path()}));
    }

    void installerChangedOnDiskIsNotStarted() {
        const QByteArray installer = recordingInstaller();
        offer(installer, installer.size(), sha256Hex(installer));
        Updater updater(appDir->path(), kManualChecks);
        checkAndSettle(updater);
        QCOMPARE(updater.status(), kReady);
        const QString path =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
            QStringLiteral("/updates/") + installerFiles().first();
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("echo tampered\n");
        file.close();
        updater.installAtExit();
        QTest::qWait(1000);  // long enough for a started shell script to have written its record
        QVERIFY(!QFile::exists(recordPath));
    }

    // Last, because it ends the application's event loop.
    void restartRelaunchesAfterQuit() {
        const QByteArray installer = recordingInstaller();
        offer(installer, installer.size(), sha256Hex(installer));
        Updater updater(appDir->path(), kManualChecks);
        checkAndSettle(updater);
        QCOMPARE(updater.status(), kReady);
        QTimer::singleShot(0, &updater, &Updater::restart);
        QCOMPARE(QCoreApplication::exec(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(recordedArguments().size() == 5, 10000);
        QCOMPARE(recordedArguments().last(), QStringLiteral("/RELAUNCH"));
    }
};

int main(int argc, char** argv) {
    // Downloads land in a data folder of this run only, so parallel runs never meet.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrova"));
    QCoreApplication::setApplicationName(QStringLiteral("Quarro Orvel updater test"));
    QCoreApplication::setApplicationVersion(QStringLiteral("0.5.0"));
    UpdaterTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "updater_test.moc"
