#pragma once
// Helpers shared by the report tests: a small pupil list and a PDF read back as text.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "BuildFolders.h"
#include "UiTestSupport.h"  // QString printed as text in failures
#include "report/DataSource.h"
#include "report/Layout.h"
#include "report/Renderer.h"
#include "report/Report.h"

namespace tav::report::testing {

using uitest::encodedPicture;

// Writes the document to a PDF and gives back `pdftotext -layout` of it; pages are
// separated by form feeds.
inline QString pdfText(const Pages& doc) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
  QString error;
  EXPECT_TRUE(exportPdf(doc, pdf, &error)) << error.toStdString();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                        QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(30000));
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The number of pictures in the PDF of the document, as `pdfimages -list` counts them
// (a picture drawn twice counts twice).
inline int pdfImageCount(const Pages& doc) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
  EXPECT_TRUE(exportPdf(doc, pdf));
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  EXPECT_TRUE(p.waitForFinished(30000));
  const QStringList lines =
      QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return int(qMax<qsizetype>(0, lines.size() - 2));  // two lines of heading
}

// A page as a picture for review, under <build>/screenshots.
inline QImage savePage(const Pages& doc, int page, const QString& name, int dpi = 100) {
  const QString dir = tavtest::binaryDir() + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  const QImage img = renderPageImage(doc, page, dpi);
  EXPECT_TRUE(img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
  return img;
}

inline QStringList pdfPages(const Pages& doc) {
  QStringList pages = pdfText(doc).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// Positions of the needles in the haystack, in order; -1 for a missing one.
inline bool inOrder(const QString& text, const QStringList& needles) {
  qsizetype from = 0;
  for (const QString& n : needles) {
    const qsizetype at = text.indexOf(n, from);
    if (at < 0) {
      ADD_FAILURE() << "missing or out of order: " << n.toStdString() << "\n--- text ---\n"
                    << text.toStdString();
      return false;
    }
    from = at + n.size();
  }
  return true;
}

inline MemoryDataSource pupils() {
  MemoryDataSource s({"CURSO", "NOMBRE", "NOTA", "FECHA", "REPITE"});
  s.addRow({"1A", "Ana Pérez", 7.5, QDate(2012, 3, 4), false});
  s.addRow({"1A", "Íñigo Muñoz", 5.0, QDate(2012, 11, 20), true});
  s.addRow({"1B", "Begoña Ruiz", 9.25, QDate(2011, 1, 31), false});
  s.addRow({"2A", "Óscar Núñez", 4.0, QDate(2010, 7, 15), true});
  s.addRow({"2A", "Lucía Ávila", 6.0, QDate(2010, 12, 1), false});
  return s;
}

// The picture behind the 8-byte head the old engine wrote into binary fields: 01 00 00 01
// and the length of what follows (uint32, little-endian).
inline QByteArray withPictureHead(const QByteArray& picture) {
  const quint32 n = quint32(picture.size());
  const char head[] = {
      1, 0, 0, 1, char(n & 0xff), char((n >> 8) & 0xff), char((n >> 16) & 0xff), char(n >> 24)};
  return QByteArray(head, sizeof head) + picture;
}

// Every text of the document, page by page.
inline QStringList allTexts(const Document& doc) {
  QStringList out;
  for (const Page& p : doc.pages) out += p.texts();
  return out;
}

}  // namespace tav::report::testing
