#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// A throw-away certificate authority and an HTTPS server on loopback that serves the files
// of one folder. The authority is trusted only inside the test process.
class TlsTestServer {
public:
    TlsTestServer();
    ~TlsTestServer();

    // Makes the certificates, trusts the authority, and starts the server.
    bool start();

    QUrl url(const QString& path) const;
    QString filePath(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;

private:
    bool makeCertificates();
    bool trustAuthority();
    bool launch();

    QTemporaryDir certificates;
    QTemporaryDir served;
    QProcess process;
    int port = 0;
};
