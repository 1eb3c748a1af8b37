// Names looked up without regard to case in a large folder left as it is (the templates a start
// looks for, most of them not installed): 300 missing names and one found, in a folder of 3,000
// files, beside one listing of that folder. The lookups look at the folder's stamp and take one
// listing at most, so they should cost about one listing, not three hundred. Medians of several
// rounds with their spread (min-max), the two taken in turn; process CPU time beside wall time.
//
//   ./lookup_bench [rounds]
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "BenchFigures.h"
#include "core/FolderListings.h"
#include "core/Paths.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  QTemporaryDir dir;
  const QString prog = dir.filePath(QStringLiteral("prog"));
  QDir().mkpath(prog);
  for (int i = 0; i < 3000; ++i) {
    QFile f(prog + QStringLiteral("/Plantilla%1.TLA").arg(i));
    if (!f.open(QIODevice::WriteOnly)) return 1;
  }
  QThread::msleep(120);  // the folder's last change a moment old: its listing is kept
  int wrong = 0;
  std::vector<double> listMs, lookMs, listCpu, lookCpu;
  const auto measure = [](std::vector<double>& wall, std::vector<double>& cpu, auto&& step) {
    const double c = tav::bench::processCpuSeconds();
    wall.push_back(tav::bench::timeMs(step));
    cpu.push_back((tav::bench::processCpuSeconds() - c) * 1e3);
  };
  for (int r = 0; r < rounds; ++r) {
    measure(listMs, listCpu, [&] {
      const QStringList all = QDir(prog).entryList(
          QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
      if (all.size() != 3000) ++wrong;
    });
    measure(lookMs, lookCpu, [&] {
      for (int i = 0; i < 300; ++i)
        if (!tav::core::findFileNoCase(prog + QStringLiteral("/NO_INSTALADA%1.TLA").arg(i))
                 .isEmpty())
          ++wrong;
      if (tav::core::findFileNoCase(prog + QStringLiteral("/PLANTILLA7.tla")).isEmpty()) ++wrong;
    });
  }
  std::printf(
      "Lookups without regard to case in an unchanged folder of 3,000 files: nproc %u, "
      "%d rounds, median (min-max)\n",
      tav::bench::cores(), rounds);
  std::printf("  one listing of the folder        wall ");
  tav::bench::printSpread(tav::bench::spread(listMs));
  std::printf(" ms   CPU ");
  tav::bench::printSpread(tav::bench::spread(listCpu));
  std::printf(" ms\n  300 missing names and one found  wall ");
  tav::bench::printSpread(tav::bench::spread(lookMs));
  std::printf(" ms   CPU ");
  tav::bench::printSpread(tav::bench::spread(lookCpu));
  std::printf(" ms\n  lookups / one listing (CPU medians): %.1f (300 listings would be 300)\n",
              tav::bench::spread(lookCpu).median / tav::bench::spread(listCpu).median);
  std::printf("  folder listings taken by the lookups: %lld\n",
              static_cast<long long>(tav::core::folderListingsTaken()));
  if (wrong) std::printf("%d wrong results\n", wrong);
  return wrong ? 1 : 0;
}
