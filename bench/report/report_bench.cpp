// A 2,000-row list report to PDF through the report engine, against the floor: the
// same text drawn straight on a QPdfWriter. Prints pages per second and the ratio.
// Then the peak memory of a 2,000-page listing sent to a PDF file, each way in a child
// process of its own (getrusage's ru_maxrss): with the pages held in memory, with the
// pages written to a page file, and Qt alone for the floor.
// The page file is the way the listings window prints and previews: its peak is held to 64 MiB.
// Last, the page file's CPU time through our PDF writer and through Qt's QPdfWriter
// (exportPdfQt) against reportlab's for the same 2,000-page listing (reportlab_peer.py beside
// this file, run by $TAV_PYTHON, else /usr/bin/python3), runs interleaved, each in a child
// process: medians with their spread, the ratios of the medians.
// Run with QT_QPA_PLATFORM=offscreen.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "../BenchFigures.h"
#include "BuildFolders.h"
#include "report/DataSource.h"
#include "report/Layout.h"
#include "report/PageFile.h"
#include "report/PdfWriter.h"
#include "report/Renderer.h"

using namespace tav::report;

namespace {

constexpr int kRows = 2000;
constexpr double kRowHeight = 5;

MemoryDataSource rows() {
  MemoryDataSource s({"EXPED", "NOMBRE", "CURSO", "FECHA", "NOTA"});
  for (int i = 0; i < kRows; ++i)
    s.addRow({i + 1, QString("Apellido%1 Muñoz, Íñigo").arg(i), QString("%1º ESO").arg(1 + i % 4),
              QDate(2010, 1, 1).addDays(i), (i % 100) / 10.0});
  return s;
}

Report listing() {
  Report r;
  r.source = "A";
  r.pageHeader = Band(BandKind::PageHeader, 8);
  r.pageHeader->add(Element::label("Listado de alumnos", QRectF(0, 0, 120, 6)));
  r.columnHeader = Band(BandKind::ColumnHeader, 6);
  for (auto [t, x] :
       {std::pair{"Exp.", 0}, {"Nombre", 15}, {"Curso", 95}, {"Nacimiento", 120}, {"Nota", 150}})
    r.columnHeader->add(Element::label(t, QRectF(x, 0, 30, 5)));
  r.detail = Band(BandKind::Detail, kRowHeight);
  r.detail->add(Element::field("EXPED", QRectF(0, 0, 12, 5)));
  r.detail->add(Element::field("NOMBRE", QRectF(15, 0, 78, 5)));
  r.detail->add(Element::field("CURSO", QRectF(95, 0, 22, 5)));
  r.detail->add(Element::field("FECHA", QRectF(120, 0, 28, 5)));
  r.detail->add(
      Element::field("NOTA", QRectF(150, 0, 20, 5)).withFormat("0.00").withAlign(HAlign::Right));
  r.pageFooter = Band(BandKind::PageFooter, 6);
  r.pageFooter
      ->add(
          Element::expression("'Página ' + PAGENUMBER + ' de ' + PAGECOUNT", QRectF(120, 0, 70, 5)))
      .withAlign(HAlign::Right);
  return r;
}

// The floor: the same strings at the same places, straight on the PDF writer.
int drawStraight(const QString& file, MemoryDataSource& s) {
  QPdfWriter w(file);
  w.setResolution(kPdfDpi);
  w.setPageSize(QPageSize(QPageSize::A4));
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&w);
  const DeviceMap map(kPdfDpi);
  p.setFont(FontSpec().toFont());
  auto text = [&](double x, double y, double wmm, const QString& t, int align = Qt::AlignLeft) {
    p.drawText(map.rect(QRectF(10 + x, y, wmm, 5)), align | Qt::AlignTop | Qt::TextDontClip, t);
  };
  const int perPage = int((297 - 20 - 8 - 6 - 6) / kRowHeight);
  const int pages = (kRows + perPage - 1) / perPage;
  int row = 0;
  s.first();
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) w.newPage();
    text(0, 10, 120, "Listado de alumnos");
    for (auto [t, x] :
         {std::pair{"Exp.", 0}, {"Nombre", 15}, {"Curso", 95}, {"Nacimiento", 120}, {"Nota", 150}})
      text(x, 18, 30, t);
    double y = 24;
    for (int i = 0; i < perPage && row < kRows; ++i, ++row, y += kRowHeight, s.next()) {
      text(0, y, 12, QString::number(s.value("EXPED").toInt()));
      text(15, y, 78, s.value("NOMBRE").toString());
      text(95, y, 22, s.value("CURSO").toString());
      text(120, y, 28, s.value("FECHA").toDate().toString("dd/MM/yyyy"));
      text(150, y, 20, QString::number(s.value("NOTA").toDouble(), 'f', 2).replace('.', ','),
           Qt::AlignRight);
    }
    text(120, 297 - 16, 70, QString("Página %1 de %2").arg(page).arg(pages), Qt::AlignRight);
  }
  return pages;
}

constexpr int kPages = 2000;

// Rows made as they are asked for, as a table read from disk would give them: the memory
// measured is the report's, not the data's.
CallbackDataSource manyRows(int count) {
  return CallbackDataSource({"EXPED", "NOMBRE", "CURSO", "FECHA", "NOTA"},
                            [count](int i, QVariantMap& row) {
                              if (i >= count) return false;
                              row = {{"EXPED", i + 1},
                                     {"NOMBRE", QString("Apellido%1 Muñoz, Íñigo").arg(i)},
                                     {"CURSO", QString("%1º ESO").arg(1 + i % 4)},
                                     {"FECHA", QDate(2010, 1, 1).addDays(i % 3000)},
                                     {"NOTA", (i % 100) / 10.0}};
                              return true;
                            });
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// The child's part: one way of making the 2,000-page PDF, then its own peak.
int measureMemory(const char* way) {
  QTemporaryDir dir;
  const Report report = listing();
  const int perPage = int((297 - 20 - 8 - 6 - 6) / kRowHeight);
  CallbackDataSource data = manyRows(kPages * perPage);
  // Qt and the fonts loaded before the clock starts, as the peer registers its font first.
  Document one;
  one.pages.emplace_back();
  one.pages.back().items.emplace_back(TextItem{QRectF(10, 10, 50, 5), {"Listado"}, 4, FontSpec()});
  if (std::strcmp(way, "fileqt") == 0)
    exportPdfQt(one, dir.filePath("warm.pdf"));
  else
    exportPdf(one, dir.filePath("warm.pdf"));
  const double cpu = cpuSeconds();
  int pages = 0;
  if (std::strcmp(way, "document") == 0) {
    const Document doc = layoutReport(report, {{"A", &data}});
    exportPdf(doc, dir.filePath("m.pdf"));
    pages = doc.pageCount();
  } else if (std::strcmp(way, "file") == 0 || std::strcmp(way, "fileqt") == 0) {
    const PageFile file = layoutToFile(report, {{"A", &data}});
    if (std::strcmp(way, "file") == 0)
      exportPdf(file, dir.filePath("m.pdf"));
    else
      exportPdfQt(file, dir.filePath("m.pdf"));
    pages = file.pageCount();
  } else {
    // Qt, the fonts and one page of PDF: what any way costs.
    exportPdf(one, dir.filePath("m.pdf"));
    pages = 1;
  }
  std::printf("%d %.3f %.2f\n", pages, cpuSeconds() - cpu, peakMiB());
  return 0;
}

struct Run {
  int pages = 0;
  double cpu = 0, peak = 0;
};

// One child's "<pages> <cpu> <peak>" line; pages 0 when it failed.
Run child(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  p.waitForFinished(-1);
  const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(' ');
  if (p.exitCode() != 0 || out.size() != 3) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                 p.readAllStandardError().constData());
    return {};
  }
  return {out[0].toInt(), out[1].toDouble(), out[2].toDouble()};
}

using tav::bench::Spread;
using tav::bench::spread;

double loadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : 0;
}

int runs(int argc, char** argv) { return argc > 1 ? std::max(1, std::atoi(argv[1])) : 5; }

int againstReportlab(int n) {
  const QString python = qEnvironmentVariable("TAV_PYTHON", QStringLiteral("/usr/bin/python3"));
  const QString peer = tavtest::sourceDir() + "/bench/report/reportlab_peer.py";
  // The font the engine's "Arial" comes to here.
  QProcess match;
  match.start(QStringLiteral("fc-match"),
              {QStringLiteral("-f"), QStringLiteral("%{file}"), FontSpec().family});
  match.waitForFinished(-1);
  const QString font = QString::fromUtf8(match.readAllStandardOutput()).trimmed();
  QTemporaryDir dir;
  // Per round, one run of each in turn: the page file through our writer, through Qt's
  // QPdfWriter, and reportlab.
  std::vector<double> ours, qt, theirs, oursPeak, qtPeak, theirsPeak;
  for (int i = 0; i < n; ++i) {
    const Run a = child(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--memory"), QStringLiteral("file")});
    const Run q = child(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--memory"), QStringLiteral("fileqt")});
    const Run b = child(
        python, {peer, dir.filePath(QStringLiteral("rl.pdf")), QString::number(a.pages), font});
    if (a.pages == 0 || q.pages != a.pages || b.pages != a.pages) {
      std::printf("\nreportlab peer: not run (python3-reportlab missing? font %s)\n",
                  qPrintable(font));
      return 1;
    }
    ours.push_back(a.cpu);
    qt.push_back(q.cpu);
    theirs.push_back(b.cpu);
    oursPeak.push_back(a.peak);
    qtPeak.push_back(q.peak);
    theirsPeak.push_back(b.peak);
  }
  const Spread o = spread(ours), w = spread(qt), t = spread(theirs), op = spread(oursPeak),
               wp = spread(qtPeak), tp = spread(theirsPeak);
  std::printf(
      "\nthe %d-page listing to PDF, CPU time (user + system) of the making, %d interleaved runs "
      "each, %u cores, load average %.1f, font %s:\n",
      kPages, n, tav::bench::cores(), loadAverage(), qPrintable(font));
  std::printf("  page file, own PDF writer median %6.2f s (%.2f-%.2f), peak %.1f MiB (%.1f-%.1f)\n",
              o.median, o.min, o.max, op.median, op.min, op.max);
  std::printf("  page file, Qt QPdfWriter  median %6.2f s (%.2f-%.2f), peak %.1f MiB (%.1f-%.1f)\n",
              w.median, w.min, w.max, wp.median, wp.min, wp.max);
  std::printf("  reportlab canvas (peer)   median %6.2f s (%.2f-%.2f), peak %.1f MiB (%.1f-%.1f)\n",
              t.median, t.min, t.max, tp.median, tp.min, tp.max);
  std::printf("  ratio own writer/reportlab: %.2fx the CPU time (target <= 1.00: %s)\n",
              o.median / t.median, o.median <= t.median ? "met" : "MISSED");
  std::printf("  ratio Qt writer/reportlab:  %.2fx the CPU time\n", w.median / t.median);
  std::printf("  ratio own writer/Qt writer: %.2fx the CPU time\n", o.median / w.median);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && std::strcmp(argv[1], "--memory") == 0) return measureMemory(argv[2]);
  QTemporaryDir dir;
  MemoryDataSource data = rows();
  const Report report = listing();
  constexpr int kRuns = 5;

  // One warm-up of each, so that font loading is not timed.
  exportPdf(layoutReport(report, {{"A", &data}}), dir.filePath("warm.pdf"));
  drawStraight(dir.filePath("warm2.pdf"), data);

  QElapsedTimer t;
  int enginePages = 0;
  t.start();
  for (int i = 0; i < kRuns; ++i) {
    const Document doc = layoutReport(report, {{"A", &data}});
    exportPdf(doc, dir.filePath("engine.pdf"));
    enginePages += doc.pageCount();
  }
  const double engineSec = t.nsecsElapsed() / 1e9;

  int floorPages = 0;
  t.restart();
  for (int i = 0; i < kRuns; ++i) floorPages += drawStraight(dir.filePath("floor.pdf"), data);
  const double floorSec = t.nsecsElapsed() / 1e9;

  const double engineRate = enginePages / engineSec;
  const double floorRate = floorPages / floorSec;
  std::printf("rows per report:       %d\n", kRows);
  std::printf("engine (layout + PDF): %d pages in %.3f s = %.0f pages/s\n", enginePages, engineSec,
              engineRate);
  std::printf("floor (QPdfWriter):    %d pages in %.3f s = %.0f pages/s\n", floorPages, floorSec,
              floorRate);
  std::printf("ratio engine/floor:    %.2fx the time\n", floorRate / engineRate);

  std::printf(
      "\npeak memory of a %d-page listing to PDF (ru_maxrss of a child process each, one run: a "
      "peak, not a time; %u cores):\n",
      kPages, tav::bench::cores());
  for (const char* way : {"baseline", "document", "file"}) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--memory", way});
    child.waitForFinished(-1);
    const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).split(' ');
    if (out.size() != 3) {
      std::printf("%-9s failed\n", way);
      continue;
    }
    const char* what = std::strcmp(way, "baseline") == 0   ? "Qt and one page (floor)"
                       : std::strcmp(way, "document") == 0 ? "pages held in memory"
                                                           : "pages written to a page file";
    const double peak = out[2].trimmed().toDouble();
    std::printf("  %-30s %5d pages in %6.2f s CPU, peak %6.2f MiB%s\n", what, out[0].toInt(),
                out[1].toDouble(), peak,
                std::strcmp(way, "file") != 0 ? ""
                : peak < 64                   ? "  (target < 64 MiB: met)"
                                              : "  (target < 64 MiB: MISSED)");
  }
  return againstReportlab(runs(argc, argv));
}
