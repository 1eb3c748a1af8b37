#pragma once
// A test server written in Python (tests/support/<script>) run with /usr/bin/python3 on
// 127.0.0.1, on a port of its own choosing: the script prints "LISTENING <port>" once it
// listens. It is stopped (its own process only) when the object goes. available() is false, with
// the reason, when python3 or a module the script needs is missing.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "BuildFolders.h"

namespace tavtest {

class PythonTestServer {
 public:
  PythonTestServer() = default;
  PythonTestServer(const PythonTestServer&) = delete;
  PythonTestServer& operator=(const PythonTestServer&) = delete;
  ~PythonTestServer() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();  // this process only, by its own id
      process_.waitForFinished(3000);
    }
  }

  // Starts tests/support/`script` with `arguments` and waits up to 10 s for its port. `what`
  // names the server in the reason when it does not start.
  void start(const QString& script, const QStringList& arguments, const QString& what) {
    if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
      reason_ = QStringLiteral("no /usr/bin/python3");
      return;
    }
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments(QStringList{tavtest::sourceDir() + "/tests/support/" + script} +
                          arguments);
    process_.start();
    // Waits for the line that says it listens (a module missing: the process ends instead).
    QByteArray out;
    for (int i = 0; i < 100 && !out.contains('\n'); ++i) {
      if (!process_.waitForReadyRead(100) && process_.state() == QProcess::NotRunning) break;
      out += process_.readAllStandardOutput();
    }
    if (out.startsWith("LISTENING ")) {
      port_ = out.mid(10).trimmed().toInt();
    } else {
      reason_ = QStringLiteral("the %1 test server did not start: ").arg(what) +
                QString::fromUtf8(process_.readAllStandardError());
    }
  }
  // Why it is not available, when it could not even be started.
  void fail(const QString& reason) { reason_ = reason; }

  bool available() const { return port_ > 0; }
  QString reason() const { return reason_; }
  int port() const { return port_; }

 private:
  QProcess process_;
  int port_ = 0;
  QString reason_;
};

}  // namespace tavtest
