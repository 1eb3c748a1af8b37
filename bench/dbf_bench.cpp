// dbf_bench: our dBASE engine measured side by side with two peers on the same rows.
//
//   dbf_bench [--rows N] [--scan-rows N] [--growth N,N,...] [--no-peers] [--append-only] [--keep
//   DIR]
//
// Prints each figure, its ratio to the peer or floor, and the target it is held to. The peers:
// python3-dbf (bench/python_dbf_append.py, timed from outside through QProcess, start-up
// included; its own loop time is printed too) and xbase64 3.1 with three NDX indexes. The full
// scan runs over a table of its own (--scan-rows, a million by default) so that the start-up of
// `cat FILE > /dev/null`, timed as a child process, is small against its reading; the target is
// half of cat's speed, and read() in a loop in this process is shown as the floor.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

#include "BenchRows.h"
#include "XbasePeer.h"
#include "core/CodePage.h"
#include "dbf/Cursor.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"

using namespace tav;
using namespace tav::bench;

namespace {

struct Options {
  int rows = 100000;
  int scanRows = 1000000;
  QVector<int> growth{100000, 300000, 1000000};
  bool peers = true;
  bool appendOnly = false;  // just our append, for profiling
  QString keep;
};

// The rows as our engine takes them: text already decoded, as a form would hand it over.
struct EngineRow {
  QString name, city;
  int number;
  QDate date;
};

QVector<EngineRow> toEngineRows(const QVector<BenchRow>& rows, int count) {
  QVector<EngineRow> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    const BenchRow& r = rows[i];
    out.push_back({core::decode(core::CodePage::Cp1252, r.name),
                   core::decode(core::CodePage::Cp1252, r.city), r.number, r.date});
  }
  return out;
}

dbf::TableDef benchTable() {
  dbf::TableDef def;
  def.fields = {dbf::FieldDef::C("NOMBRE", 30), dbf::FieldDef::N("NUMERO", 6),
                dbf::FieldDef::D("FECHA"), dbf::FieldDef::C("CIUDAD", 20)};
  for (const char* name : {"NOMBRE", "NUMERO", "FECHA"}) {
    dbf::TagDef tag;
    tag.name = tag.expression = QString::fromLatin1(name);
    def.tags.push_back(tag);
  }
  return def;
}

double threadCpuSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Creates the table and appends `rows` with the three tags maintained; seconds from the opening
// to the close (the write-back of the index included, the creation not). `cpu`, when given,
// gets the CPU time of the same span: on a busy machine wall time also counts the waits for a
// core, and the two together tell a slow run from a crowded one.
double engineAppend(const QString& path, const QVector<EngineRow>& rows, double* cpu = nullptr) {
  dbf::Table::create(path, benchTable());
  QElapsedTimer timer;
  timer.start();
  const double cpuStart = threadCpuSeconds();
  {
    auto t = dbf::Table::open(path, {dbf::OpenMode::Exclusive});
    for (const EngineRow& row : rows) {
      dbf::Record r = t->blank();
      r.setValue(0, row.name);
      r.setValue(1, row.number);
      r.setValue(2, row.date);
      r.setValue(3, row.city);
      t->append(r);
    }
  }
  if (cpu) *cpu = threadCpuSeconds() - cpuStart;
  return timer.nsecsElapsed() / 1e9;
}

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// Reading the whole file with read() in 64 KiB blocks: the floor a scan is compared with.
double readLoop(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  if (fd < 0) return -1;
  static char buf[1 << 16];
  QElapsedTimer timer;
  timer.start();
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  const double s = seconds(timer);
  ::close(fd);
  return s;
}

// `cat FILE > /dev/null` as a child process (its start-up included).
double catFile(const QString& path) {
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  p.start(QStringLiteral("/bin/cat"), {path});
  p.waitForFinished(-1);
  return seconds(timer);
}

template <typename F>
double best(int times, F f) {
  double b = 1e100;
  for (int i = 0; i < times; ++i) b = std::min(b, f());
  return b;
}

const char* mark(bool ok) { return ok ? "met" : "MISSED"; }

void line(const char* what, const QString& figure, const QString& ratio = {},
          const QString& target = {}) {
  std::printf("  %-38s %-16s %-36s %s\n", what, qPrintable(figure), qPrintable(ratio),
              qPrintable(target));
}

QString perSecond(double count, double s) {
  return QStringLiteral("%1 rows/s").arg(count / s, 0, 'f', 0);
}

Options parse(const QStringList& args) {
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--rows" && i + 1 < args.size()) {
      o.rows = args[++i].toInt();
    } else if (a == "--growth" && i + 1 < args.size()) {
      o.growth.clear();
      for (const QString& n : args[++i].split(',')) o.growth.push_back(n.toInt());
    } else if (a == "--scan-rows" && i + 1 < args.size()) {
      o.scanRows = std::max(1, args[++i].toInt());
    } else if (a == "--no-peers") {
      o.peers = false;
    } else if (a == "--append-only") {
      o.appendOnly = true;
    } else if (a == "--keep" && i + 1 < args.size()) {
      o.keep = args[++i];
    } else {
      std::fprintf(stderr,
                   "usage: dbf_bench [--rows N] [--scan-rows N] [--growth N,N,...] [--no-peers] "
                   "[--append-only] [--keep DIR]\n");
      std::exit(2);
    }
  }
  return o;
}

int run(const Options& o, const QString& dir) {
  int maxRows = std::max(o.rows, std::min(o.scanRows, 1000000));
  for (int n : o.growth) maxRows = std::max(maxRows, n);
  const QVector<BenchRow> rows = makeRows(maxRows);
  const QVector<BenchRow> firstRows(rows.begin(), rows.begin() + o.rows);
  const QVector<EngineRow> engineRows = toEngineRows(rows, o.rows);

  std::printf(
      "dbf_bench: %d rows (NOMBRE C(30), NUMERO N(6), FECHA D, CIUDAD C(20)); work folder %s\n",
      o.rows, qPrintable(dir));

  // --- Append: our engine with three tags, and the peers.
  // Each contender's append is the best of three runs, the same rule for all: a single run on a
  // shared machine can be twice as slow for reasons that are not its own.
  const QString ours = dir + "/BENCH.DBF";
  constexpr int kAppendRuns = 3;
  double oursCpu = 0, oursAppend = 1e100;
  for (int i = 0; i < kAppendRuns; ++i) {
    double cpu = 0;
    const double s = engineAppend(ours, engineRows, &cpu);
    if (s < oursAppend) oursAppend = s, oursCpu = cpu;
  }
  const QString oursTimes =
      QStringLiteral("%1 s (cpu %2 s)").arg(oursAppend, 0, 'f', 3).arg(oursCpu, 0, 'f', 3);
  if (o.appendOnly) {
    line("ours, 3 MDX tags, exclusive", perSecond(o.rows, oursAppend), oursTimes);
    return 0;
  }
  double pythonSeconds = 0, pythonLoop = 0;
  PeerResult xb;
  if (o.peers) {
    QFile rowsFile(dir + "/rows.txt");
    rowsFile.open(QIODevice::WriteOnly);
    for (const BenchRow& r : firstRows) {
      rowsFile.write(r.name + ';' + QByteArray::number(r.number) + ';' +
                     r.date.toString("yyyyMMdd").toLatin1() + ';' + r.city + '\n');
    }
    rowsFile.close();
    for (int i = 0; i < kAppendRuns; ++i) {
      QProcess py;
      QElapsedTimer timer;
      timer.start();
      py.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(TAV_BENCH_DIR "/python_dbf_append.py"), rowsFile.fileName(),
                dir + "/PYPEER.DBF"});
      const bool finished = py.waitForFinished(-1);
      const double s = seconds(timer);
      const QList<QByteArray> out = py.readAllStandardOutput().trimmed().split(' ');
      if (!finished || py.exitCode() != 0 || out.size() != 2 || out[0].toInt() != o.rows) {
        std::printf("python3-dbf failed: %s\n", py.readAllStandardError().constData());
        pythonSeconds = 0;
        break;
      }
      if (pythonSeconds == 0 || s < pythonSeconds)
        pythonSeconds = s, pythonLoop = out[1].toDouble();
    }
    for (int i = 0; i < kAppendRuns; ++i) {
      PeerResult run = xbaseAppend(dir, firstRows);
      if (!run.ok) {
        std::printf("xbase64 failed: %s\n", qPrintable(run.error));
        xb = run;
        break;
      }
      if (!xb.ok || run.seconds < xb.seconds) xb = run;
    }
  }

  std::printf("\nAppend %d rows (best of %d runs each)\n", o.rows, kAppendRuns);
  line("ours, 3 MDX tags, exclusive", perSecond(o.rows, oursAppend), oursTimes);
  if (pythonSeconds > 0) {
    const double ratio = pythonSeconds / oursAppend;
    line("python3-dbf, dBASE III, no index", perSecond(o.rows, pythonSeconds),
         QStringLiteral("ours %1x").arg(ratio, 0, 'f', 1),
         QStringLiteral("target >= 20x: %1").arg(mark(ratio >= 20)));
    line("  (its append loop alone)", perSecond(o.rows, pythonLoop),
         QStringLiteral("ours %1x").arg(pythonLoop / oursAppend, 0, 'f', 1));
  }
  if (xb.ok) {
    const double ratio = xb.seconds / oursAppend;
    line("xbase64 3.1.2, 3 NDX indexes", perSecond(o.rows, xb.seconds),
         QStringLiteral("ours %1x").arg(ratio, 0, 'f', 1),
         QStringLiteral("target >= 2x: %1").arg(mark(ratio >= 2)));
  }

  // --- Keyed seeks on the character tag, warm: one untimed pass first.
  std::printf("\nKeyed seeks on NOMBRE (%d random existing keys, warm)\n", o.rows);
  QVector<QString> keys;
  keys.reserve(o.rows);
  std::mt19937 gen(7);
  for (int i = 0; i < o.rows; ++i) keys.push_back(engineRows[gen() % engineRows.size()].name);
  for (dbf::OpenMode mode : {dbf::OpenMode::Exclusive, dbf::OpenMode::Shared}) {
    auto t = dbf::Table::open(ours, {mode});
    dbf::Cursor c(*t, "NOMBRE");
    int found = 0;
    for (const QString& k : keys) found += c.findKey(k);
    QElapsedTimer timer;
    timer.start();
    found = 0;
    for (const QString& k : keys) found += c.findKey(k);
    const double us = seconds(timer) * 1e6 / keys.size();
    line(mode == dbf::OpenMode::Exclusive ? "findKey, exclusive open" : "findKey, shared open",
         QStringLiteral("%1 us/seek").arg(us, 0, 'f', 2),
         found == keys.size() ? QString() : QStringLiteral("FOUND ONLY %1").arg(found),
         QStringLiteral("target <= 5 us: %1").arg(mark(us <= 5)));
  }

  // --- Full scan in record order against reading the bytes. A large table of its own, so that
  // the start-up of `cat` is small against its reading.
  const QString scanPath = dir + "/SCAN.DBF";
  {
    dbf::TableDef def = benchTable();
    def.tags.clear();
    dbf::Table::create(scanPath, def);
    auto t = dbf::Table::open(scanPath, {dbf::OpenMode::Exclusive});
    const QVector<EngineRow> scanRows = toEngineRows(rows, std::min<int>(rows.size(), o.scanRows));
    for (int i = 0; i < o.scanRows; ++i) {
      const EngineRow& row = scanRows[i % scanRows.size()];
      dbf::Record r = t->blank();
      r.setValue(0, row.name);
      r.setValue(1, row.number);
      r.setValue(2, row.date);
      r.setValue(3, row.city);
      t->append(r);
    }
  }
  const double fileMb = QFileInfo(scanPath).size() / 1e6;
  std::printf("\nFull scan of %s (%d rows, %.1f MB, page cache warm; best of 5)\n",
              qPrintable(QFileInfo(scanPath).fileName()), o.scanRows, fileMb);
  readLoop(scanPath);
  const double floorSeconds = best(5, [&] { return readLoop(scanPath); });
  const double catSeconds = best(5, [&] { return catFile(scanPath); });
  line("read() loop, 64 KiB, in process",
       QStringLiteral("%1 MB/s").arg(fileMb / floorSeconds, 0, 'f', 0));
  line("cat FILE > /dev/null (with spawn)",
       QStringLiteral("%1 MB/s").arg(fileMb / catSeconds, 0, 'f', 0));
  enum class How { TableScan, CursorView, CursorRecord, CursorValues };
  auto scan = [&](dbf::OpenMode mode, How how) {
    auto t = dbf::Table::open(scanPath, {mode});
    QElapsedTimer timer;
    timer.start();
    qint64 n = 0, sink = 0;
    const int rl = t->recordLength();
    if (how == How::TableScan) {
      t->scan([&](std::uint32_t, const char* rec) {
        sink += rec[rl - 1];
        ++n;
        return true;
      });
    } else {
      dbf::Cursor c(*t);
      for (bool ok = c.first(); ok; ok = c.next()) {
        if (how == How::CursorView) {
          sink += c.rawRecord()[rl - 1];
        } else {
          const dbf::Record r = c.record();
          if (how == How::CursorValues) {
            for (int f = 0; f < r.fieldCount(); ++f) sink += r.value(f).isValid();
          } else {
            sink += r.raw().size();
          }
        }
        ++n;
      }
    }
    const double s = seconds(timer);
    if (n != o.scanRows || sink == 0)
      std::printf("  scan saw %lld rows, expected %d\n", n, o.scanRows);
    return s;
  };
  struct Scan {
    const char* what;
    dbf::OpenMode mode;
    How how;
    bool target;
  };
  for (const Scan& sc :
       {Scan{"Table::scan, exclusive (no copy)", dbf::OpenMode::Exclusive, How::TableScan, true},
        Scan{"Table::scan, shared (no copy)", dbf::OpenMode::Shared, How::TableScan, true},
        Scan{"Cursor rawRecord(), exclusive", dbf::OpenMode::Exclusive, How::CursorView, true},
        Scan{"Cursor rawRecord(), shared", dbf::OpenMode::Shared, How::CursorView, true},
        Scan{"Cursor record(), exclusive", dbf::OpenMode::Exclusive, How::CursorRecord, false},
        Scan{"Cursor record(), shared", dbf::OpenMode::Shared, How::CursorRecord, false},
        Scan{"Cursor record(), all values", dbf::OpenMode::Exclusive, How::CursorValues, false}}) {
    const double s =
        best(sc.how == How::CursorValues ? 1 : 5, [&] { return scan(sc.mode, sc.how); });
    const double ofCat = catSeconds / s;
    line(
        sc.what, QStringLiteral("%1 MB/s").arg(fileMb / s, 0, 'f', 0),
        QStringLiteral("%1% of cat, %2% of read()")
            .arg(ofCat * 100, 0, 'f', 0)
            .arg(floorSeconds / s * 100, 0, 'f', 0),
        sc.target ? QStringLiteral("target >= 50% of cat: %1").arg(mark(ofCat >= 0.5)) : QString());
  }
  dbf::Table::remove(scanPath);

  // --- Pack after deleting every tenth row.
  {
    auto t = dbf::Table::open(ours, {dbf::OpenMode::Exclusive});
    for (std::uint32_t r = 10; r <= t->recordCount(); r += 10) t->setDeleted(r, true);
    QElapsedTimer timer;
    timer.start();
    t->pack();
    const double s = seconds(timer);
    const std::uint32_t left = t->recordCount();
    std::printf("\nPack (every tenth row deleted, 3 tags rebuilt)\n");
    line("pack", QStringLiteral("%1 s").arg(s, 0, 'f', 3), perSecond(o.rows, s),
         left == std::uint32_t(o.rows - o.rows / 10) ? QString()
                                                     : QStringLiteral("%1 ROWS LEFT").arg(left));
  }

  // --- Growth: time per row for fresh tables of increasing size.
  if (!o.growth.isEmpty()) {
    std::printf("\nAppend growth (fresh table each, 3 tags; best of %d runs each)\n", kAppendRuns);
    double firstPerRow = 0;
    for (int n : o.growth) {
      const QVector<EngineRow> grow = toEngineRows(rows, n);
      const QString path = dir + "/GROW.DBF";
      double cpu = 0, s = 1e100;
      for (int i = 0; i < kAppendRuns; ++i) {
        double c = 0;
        const double run = engineAppend(path, grow, &c);
        if (run < s) s = run, cpu = c;
      }
      const double perRow = s * 1e6 / n;
      if (firstPerRow == 0) firstPerRow = perRow;
      const double ratio = perRow / firstPerRow;
      line(qPrintable(QStringLiteral("%1 rows").arg(n)),
           QStringLiteral("%1 us/row").arg(perRow, 0, 'f', 2),
           QStringLiteral("%1 s (cpu %2 s), %3x first")
               .arg(s, 0, 'f', 2)
               .arg(cpu, 0, 'f', 2)
               .arg(ratio, 0, 'f', 2),
           n == o.growth.first() ? QString()
                                 : QStringLiteral("linear (<= 1.5x): %1").arg(mark(ratio <= 1.5)));
      dbf::Table::remove(path);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const Options o = parse(app.arguments());
  QTemporaryDir tmp;
  QString dir = tmp.path();
  if (!o.keep.isEmpty()) {
    QDir().mkpath(o.keep);
    dir = QDir(o.keep).absolutePath();
  }
  try {
    return run(o, dir);
  } catch (const dbf::DbfError& e) {
    std::fprintf(stderr, "dbf_bench: %s\n", qPrintable(e.message()));
    return 1;
  }
}
