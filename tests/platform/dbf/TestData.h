#pragma once
// The real files of other programs that some tests read. The repository does not carry them:
// they are looked for in the folder named by $TAV_TESTDATA_DIR, else in the shared/testdata
// folder beside the clone. Without them those tests are skipped, saying why.
#include <QDir>
#include <QString>
#include <QtGlobal>

#include "BuildFolders.h"

namespace tav::dbf::test {

inline QString testDataDir() {
  const QString fromEnvironment = qEnvironmentVariable("TAV_TESTDATA_DIR");
  return fromEnvironment.isEmpty() ? tavtest::defaultTestdataDir() : fromEnvironment;
}

// Why the files under `sub` of the test data cannot be read; empty when they are there.
inline QString missingTestData(const QString& sub) {
  const QString dir = testDataDir() + QLatin1Char('/') + sub;
  if (QDir(dir).exists()) return {};
  return QStringLiteral(
             "the files of other programs are not in %1 (set TAV_TESTDATA_DIR to the folder "
             "holding %2/)")
      .arg(QDir::cleanPath(dir), sub);
}

}  // namespace tav::dbf::test

// Skips the calling test when the test data folder `sub` is absent.
#define TAV_REQUIRE_TESTDATA(sub)                                                                 \
  if (const QString why = ::tav::dbf::test::missingTestData(QStringLiteral(sub)); !why.isEmpty()) \
  GTEST_SKIP() << why.toStdString()
