#pragma once
// What the report tests share: a laid-out report exported to PDF and read back as text with
// `pdftotext -layout`, pages separated by form feeds, and a check that texts come in order.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "report/Renderer.h"

namespace informetest {

inline QString textoPdf(const tav::report::Document& doc) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("informe.pdf"));
  QString error;
  EXPECT_TRUE(tav::report::exportPdf(doc, pdf, &error)) << error.toStdString();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                        QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(30000));
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Each needle found after the one before it.
inline ::testing::AssertionResult enOrden(const QString& texto, const QStringList& agujas) {
  qsizetype desde = 0;
  for (const QString& a : agujas) {
    const qsizetype en = texto.indexOf(a, desde);
    if (en < 0)
      return ::testing::AssertionFailure() << "falta o fuera de orden: " << a.toStdString() << "\n"
                                           << texto.toStdString();
    desde = en + a.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace informetest
