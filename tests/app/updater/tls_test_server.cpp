#include "tls_test_server.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace {

bool run(const QString& workDir, const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(workDir);
    openssl.start(QStringLiteral(OPENSSL_COMMAND), arguments);
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

QStringList ecKey() {
    return {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
}

}  // namespace

TlsTestServer::TlsTestServer() = default;

TlsTestServer::~TlsTestServer() {
    process.kill();
    process.waitForFinished(5000);
}

bool TlsTestServer::start() {
    return certificates.isValid() && served.isValid() && makeCertificates() && trustAuthority() &&
           launch();
}

bool TlsTestServer::makeCertificates() {
    const QString dir = certificates.path();
    QFile extensions(certificates.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)) return false;
    extensions.write(
        "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
        "extendedKeyUsage=serverAuth\n");
    extensions.close();
    return run(dir,
               QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey() +
                   QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                               QStringLiteral("-out"), QStringLiteral("ca.pem"),
                               QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=Updater test CA")}) &&
           run(dir, QStringList{QStringLiteral("req")} + ecKey() +
                        QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                    QStringLiteral("-out"), QStringLiteral("server.csr"),
                                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
           run(dir, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                     QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                     QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                     QStringLiteral("-extfile"), QStringLiteral("server.ext")});
}

bool TlsTestServer::trustAuthority() {
    const auto authority =
        QSslCertificate::fromPath(certificates.filePath(QStringLiteral("ca.pem")));
    if (authority.isEmpty()) return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(authority);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

bool TlsTestServer::launch() {
    process.start(
        QStringLiteral(PYTHON_COMMAND),
        {QStringLiteral(HTTPS_SERVER_SCRIPT), certificates.filePath(QStringLiteral("server.pem")),
         certificates.filePath(QStringLiteral("server.key")), served.path()});
    // Generous waits: a loaded machine can take a while to start an interpreter.
    if (!process.waitForStarted(60000)) return false;
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(60000)) return false;
    }
    port = process.readLine().trimmed().toInt();
    return port > 0;
}

QUrl TlsTestServer::url(const QString& path) const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1/%2").arg(port).arg(path));
}

QString TlsTestServer::filePath(const QString& name) const { return served.filePath(name); }

void TlsTestServer::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile file(filePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}
