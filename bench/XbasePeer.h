#pragma once
// Appending the benchmark rows with xbase64 3.1 (Debian libxbase64): a dBASE table with three
// NDX indexes maintained on every append. Kept apart so its headers stay out of our code.
#include <QString>
#include <QVector>

#include "BenchRows.h"

namespace tav::bench {

struct PeerResult {
  bool ok = false;
  double seconds = 0;
  QString error;
};

PeerResult xbaseAppend(const QString& dir, const QVector<BenchRow>& rows);

}  // namespace tav::bench
