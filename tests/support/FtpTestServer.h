#pragma once
// A real FTP server for a test: tests/support/ftp_server.py run with /usr/bin/python3 and
// pyftpdlib on 127.0.0.1, on a port of its own choosing, stopped (its own process only) when the
// object goes. With Tls it requires explicit TLS with a certificate for 127.0.0.1 made here by
// openssl (certificate() is the file a client trusts). Mute accepts connections and never
// answers. available() is false, with the reason, when python3, pyftpdlib or openssl is missing.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "PythonTestServer.h"

namespace tavtest {

class FtpTestServer {
 public:
  enum class Mode { Tls, Plain, Mute };

  explicit FtpTestServer(Mode mode = Mode::Tls,
                         const QString& account = QStringLiteral("web:secreto")) {
    QStringList args{folder_.path(), QStringLiteral("--user"), account};
    if (mode == Mode::Tls) {
      if (!makeCertificate()) return;
      args << QStringLiteral("--cert") << pem();
    } else if (mode == Mode::Mute) {
      args << QStringLiteral("--mute");
    }
    server_.start(QStringLiteral("ftp_server.py"), args, QStringLiteral("FTP"));
  }

  bool available() const { return server_.available(); }
  // Whether the server is missing because pyftpdlib is not installed (the only reason to skip).
  bool missingLibrary() const { return reason().contains(QStringLiteral("No module named")); }
  QString reason() const { return server_.reason(); }
  int port() const { return server_.port(); }
  QString certificate() const { return folder_.filePath(QStringLiteral("cert.pem")); }
  // The user's home on the server: what was uploaded lies below it.
  QString home() const { return folder_.filePath(QStringLiteral("root")); }

 private:
  QString pem() const { return folder_.filePath(QStringLiteral("server.pem")); }
  bool makeCertificate() {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), folder_.filePath(QStringLiteral("key.pem")),
                   QStringLiteral("-out"), certificate()});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
      server_.fail(QStringLiteral("openssl could not make a certificate: ") +
                   QString::fromUtf8(openssl.readAllStandardError()));
      return false;
    }
    QFile out(pem());
    QFile key(folder_.filePath(QStringLiteral("key.pem")));
    QFile cert(certificate());
    if (!out.open(QIODevice::WriteOnly) || !key.open(QIODevice::ReadOnly) ||
        !cert.open(QIODevice::ReadOnly))
      return false;
    out.write(key.readAll() + cert.readAll());
    return true;
  }

  QTemporaryDir folder_;
  PythonTestServer server_;
};

}  // namespace tavtest
