#pragma once
// A real SMTP server for a test: tests/support/smtp_server.py with aiosmtpd (see
// PythonTestServer). available() is false, with the reason, when python3 or aiosmtpd is missing.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantMap>

#include "PythonTestServer.h"

namespace tavtest {

class SmtpTestServer {
 public:
  explicit SmtpTestServer(const QStringList& options = {}) {
    server_.start(QStringLiteral("smtp_server.py"), QStringList{folder_.path()} + options,
                  QStringLiteral("SMTP"));
  }

  bool available() const { return server_.available(); }
  QString reason() const { return server_.reason(); }
  int port() const { return server_.port(); }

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
  PythonTestServer server_;
};

}  // namespace tavtest
