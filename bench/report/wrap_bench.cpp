// Lays out one memo value without blanks, of 64,000 and of 1,000,000 characters, and
// prints the median time of several runs, their spread and the time per character of
// each: wrapping must grow with the length, not its square, so the per-character times
// should be about equal. Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "../BenchFigures.h"
#include "report/DataSource.h"
#include "report/Layout.h"

using namespace tav::report;

namespace {

struct Timing {
  double median = 0, low = 0, high = 0;  // seconds
  int pages = 0;
};

Timing layOut(int length, int runs) {
  // Letters and digits of differing widths, as a pasted link or a run of codes would be.
  QString value(length, Qt::Uninitialized);
  const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzÑÁÉÍÓÚ0123456789MWil");
  for (int i = 0; i < length; ++i) value[i] = alphabet[i % alphabet.size()];
  MemoryDataSource rows({"OBS"});
  rows.addRow({value});
  Report r;
  r.source = "A";
  r.detail = Band(BandKind::Detail, 5);
  r.detail->stretch = true;
  r.detail->add(Element::memo("OBS", QRectF(0, 0, 120, 5)));
  std::vector<double> seconds;
  Timing t;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer clock;
    clock.start();
    const Document doc = layoutReport(r, {{"A", &rows}});
    seconds.push_back(clock.nsecsElapsed() / 1e9);
    t.pages = doc.pageCount();
  }
  const tav::bench::Spread s = tav::bench::spread(seconds);
  t.median = s.median;
  t.low = s.min;
  t.high = s.max;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  layOut(2000, 1);  // fonts loaded before timing
  constexpr int kRuns = 7;
  std::printf("cores: %u, runs per length: %d\n", tav::bench::cores(), kRuns);
  double perChar[2] = {};
  const int lengths[2] = {64000, 1000000};
  for (int k = 0; k < 2; ++k) {
    const Timing t = layOut(lengths[k], kRuns);
    perChar[k] = t.median / lengths[k];
    std::printf(
        "%8d characters: median %.3f s (min %.3f, max %.3f), %d pages, %.2f us per character\n",
        lengths[k], t.median, t.low, t.high, t.pages, perChar[k] * 1e6);
  }
  std::printf(
      "per-character time, 1,000,000 / 64,000: %.2f (1 is linear; a square law would give %.1f)\n",
      perChar[1] / perChar[0], 1000000.0 / 64000.0);
  return 0;
}
