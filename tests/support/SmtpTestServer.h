#pragma once
// A real SMTP server for a test: tests/support/smtp_server.py run with /usr/bin/python3 and
// aiosmtpd on 127.0.0.1, on a port of its own choosing, stopped (its own process only) when the
// object goes. available() is false, with the reason, when python3 or aiosmtpd is missing.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>

namespace tavtest {

class SmtpTestServer {
 public:
  explicit SmtpTestServer(const QStringList& options = {}) {
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
      reason_ = QStringLiteral("no /usr/bin/python3");
      return;
    }
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments(QStringList{QStringLiteral(TAV_SOURCE_DIR "/tests/support/smtp_server.py"),
                                      folder_.path()} +
                          options);
    process_.start();
    // Waits for the line that says it listens (aiosmtpd missing: the process ends instead).
    QByteArray out;
    for (int i = 0; i < 100 && !out.contains('\n'); ++i) {
      if (!process_.waitForReadyRead(100) && process_.state() == QProcess::NotRunning) break;
      out += process_.readAllStandardOutput();
    }
    if (out.startsWith("LISTENING ")) {
      port_ = out.mid(10).trimmed().toInt();
    } else {
      reason_ = QStringLiteral("the SMTP test server did not start: ") +
                QString::fromUtf8(process_.readAllStandardError());
    }
  }
  ~SmtpTestServer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();  // this process only, by its own id
      process_.waitForFinished(3000);
    }
  }

  bool available() const { return port_ > 0; }
  QString reason() const { return reason_; }
  int port() const { return port_; }

  // The messages received so far, in order: mail_from, rcpt_tos, auth_user, data.
  QList<QVariantMap> messages() const {
    QList<QVariantMap> out;
    for (int n = 1;; ++n) {
      QFile f(QDir(folder_.path()).filePath(QString::number(n) + QStringLiteral(".json")));
      if (!f.open(QIODevice::ReadOnly)) break;
      out << QJsonDocument::fromJson(f.readAll()).object().toVariantMap();
    }
    return out;
  }

 private:
  QTemporaryDir folder_;
  QProcess process_;
  int port_ = 0;
  QString reason_;
};

}  // namespace tavtest
