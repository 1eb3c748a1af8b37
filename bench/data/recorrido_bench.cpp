// Rows read along an index through the dataset layer (TableDataset over the engine's cursor),
// which every statistic, average, listing and check does, beside a plain read of the same rows.
// On the generated school (../EscuelaGenerada.h) at two sizes, the grade table ALUMNOT:
//   - floor: every row read in stored order by the engine (Table::scan), the same field taken
//     from each row as text straight from its bytes;
//   - engine: every row along the EXPEDEVAL tag by a dbf::Cursor, one field decoded a row;
//   - dataset: every row along EXPEDEVAL through a TableDataset (first/next), one field a row;
//   - keyed walks: data::walk of every EXPEDEVAL key (each pupil and evaluation), one field a row.
// Each round runs the four in turn; medians, spreads (min-max) and ratios to the floor of the
// same run are printed with the core count and the load.
//
//   ./recorrido_bench [rounds] [groups-small] [groups-large] [dataset|keyed]
//
// A last argument runs only that walk, round after round, to profile it (perf record).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "BenchFigures.h"
#include "EscuelaGenerada.h"
#include "data/Rows.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"

namespace {

using namespace tav;

QString loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(f.readLine()).section(u' ', 0, 2);
}

void printRatio(const char* what, const std::vector<double>& ms, const std::vector<double>& floor,
                double target) {
  std::vector<double> ratios;
  for (size_t i = 0; i < ms.size(); ++i) ratios.push_back(ms[i] / floor[i]);
  const bench::Spread r = bench::spread(ratios);
  std::printf("  %-44s ", what);
  bench::printSpread(r, 1, "%.2fx");
  if (target > 0) std::printf("  target <= %.0fx: %s", target, r.median <= target ? "met" : "MISSED");
  std::printf("\n");
}

int runSize(int rounds, int groups, const QString& only) {
  bench::Instalacion inst;
  common::ContextoPrincipal& p = inst.p;
  bench::OpcionesEscuela options;
  options.gruposPorCurso = groups;
  const bench::EscuelaGenerada school = bench::escribirEscuela(p.PathDatos, options);
  const QString path = QDir(p.PathDatos).filePath(QStringLiteral("ALUMNOT.DBF"));

  // The keys of the keyed walks, in the order their rows were written (pupil by pupil).
  QStringList keys;
  {
    auto t = dbf::Table::open(path, {.mode = dbf::OpenMode::ReadOnly});
    const int fi = t->fieldIndex(QStringLiteral("EXPEDEVAL"));
    QSet<QString> seen;
    dbf::Cursor c(*t);
    for (bool ok = c.first(); ok; ok = c.next()) {
      const QString k = c.record().value(fi).toString().trimmed();
      if (!seen.contains(k)) {
        seen.insert(k);
        keys << k;
      }
    }
  }

  // Shared opens, as the program opens a year's tables.
  auto table = dbf::Table::open(path, {.mode = dbf::OpenMode::Shared});
  const int asig = table->fieldIndex(QStringLiteral("ASIG"));
  auto ds = data::openTable(p.Bases, data::kTavDatos, QStringLiteral("ALUMNOT"),
                            QStringLiteral("EXPEDEVAL"));

  long rows = 0, sink = 0, bad = 0;
  const dbf::FieldDef& asigDef = table->fields()[asig];
  auto floor = [&] {
    long n = 0;
    table->scan([&](std::uint32_t, const char* rec) {
      sink += QString::fromLatin1(rec + asigDef.offset, asigDef.length).trimmed().size();
      ++n;
      return true;
    });
    rows = n;
  };
  auto engine = [&] {
    long n = 0;
    dbf::Cursor c(*table, QStringLiteral("EXPEDEVAL"));
    for (bool ok = c.first(); ok; ok = c.next()) {
      sink += c.record().value(asig).toString().size();
      ++n;
    }
    bad += n != rows;
  };
  auto dataset = [&] {
    long n = 0;
    for (bool ok = ds->first(); ok; ok = ds->next()) {
      sink += data::text(*ds, QStringLiteral("ASIG")).size();
      ++n;
    }
    bad += n != rows;
  };
  auto keyed = [&] {
    long n = 0;
    for (const QString& k : keys)
      for (data::TableDataset& row : data::walk(*ds, QStringLiteral("EXPEDEVAL"), k)) {
        sink += data::text(row, QStringLiteral("ASIG")).size();
        ++n;
      }
    bad += n != rows;
  };
  floor();  // once each before the rounds: files in the page cache, rows counted
  engine();
  dataset();
  keyed();

  if (!only.isEmpty()) {
    const std::function<void()> walk = only == QLatin1String("keyed") ? std::function<void()>(keyed) : dataset;
    for (int i = 0; i < rounds; ++i) walk();
    return bad ? 1 : 0;
  }
  const auto runs = bench::interleaved(rounds, {[&] { return bench::timeMs(floor); },
                                                [&] { return bench::timeMs(engine); },
                                                [&] { return bench::timeMs(dataset); },
                                                [&] { return bench::timeMs(keyed); }});
  std::printf("\nALUMNOT of %d pupils: %ld rows, %lld keys (%d groups a course)\n", school.alumnos,
              rows, static_cast<long long>(keys.size()), groups);
  bench::printLine("  floor: stored-order scan, field from bytes", runs[0]);
  bench::printLine("  engine: cursor along EXPEDEVAL", runs[1]);
  bench::printLine("  dataset: first/next along EXPEDEVAL", runs[2]);
  bench::printLine("  data::walk of every EXPEDEVAL key", runs[3]);
  printRatio("engine along the tag / floor", runs[1], runs[0], 0);
  printRatio("dataset along the tag / floor", runs[2], runs[0], 3);
  printRatio("data::walk of every key / floor", runs[3], runs[0], 3);
  if (bad) std::printf("  a walk saw another number of rows than the floor\n");
  return bad ? 1 : int(sink < 0);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
  const int small = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4;
  const int large = argc > 3 ? std::max(1, std::atoi(argv[3])) : 16;
  std::printf("%u cores, load %s, %d rounds\n", bench::cores(), qPrintable(loadAverage()), rounds);
  const QString only = argc > 4 ? QString::fromLatin1(argv[4]) : QString();
  int rc = runSize(rounds, small, only);
  rc |= runSize(rounds, large, only);
  std::printf("load at the end %s\n", qPrintable(loadAverage()));
  return rc;
}
