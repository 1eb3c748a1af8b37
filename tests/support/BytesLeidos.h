#pragma once
// What a test counts to tell a read that stops from one that goes on, or one reading of a file
// from one per key, without timing it: the bytes this process has read so far through read(2)
// and its kin, as the system counts them ("rchar" in /proc/self/io). Reading the count adds the
// few bytes of that file itself.
#include <QFile>
#include <QRegularExpression>

namespace tavtest {

inline qint64 BytesLeidos() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  static const QRegularExpression rchar(QStringLiteral("^rchar: (\\d+)$"),
                                        QRegularExpression::MultilineOption);
  const auto m = rchar.match(QString::fromLatin1(io.readAll()));
  return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

}  // namespace tavtest
