// dbf_bench: our dBASE engine measured side by side with SQLite, python3-dbf and xbase64 on the
// same rows, in one run.
//
//   dbf_bench [--rows N] [--save-rows N] [--runs K] [--growth N,N,...] [--no-peers] [--keep DIR]
//
// Each figure is the median of K runs (5 by default) with its spread (best-worst); the ratios
// are the peer's median over ours, held to the targets below against SQLite (Debian's
// libsqlite3, the same rows, an index for each of our three tags):
//   append in one transaction >= 2.5x, a shared-mode save per row >= 4x SQLite with one
//   transaction per row and synchronous=OFF (neither waits for the disk) in at most 8 system
//   calls a row (counted by the engine's I/O layer), a keyed seek >= 3x, a scan decoding every
//   field >= 1.5x, and a walk along a tag within 3x the plain walk in stored order.
// python3-dbf (bench/python_dbf_peer.py) is timed inside the interpreter, its start-up left
// out; xbase64 3.1 appends with three NDX indexes. The machine's core count and load are
// printed first: on a shared machine the ratios travel better than the times.
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include "BenchFigures.h"
#include "BenchRows.h"
#include "BuildFolders.h"
#include "SqlitePeer.h"
#include "XbasePeer.h"
#include "core/CodePage.h"
#include "dbf/Cursor.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"

using namespace tav;
using namespace tav::bench;

namespace {

struct Options {
  int rows = 100000;
  int saveRows = 20000;
  int runs = 5;
  QVector<int> growth;
  bool peers = true;
  bool appendOnly = false;  // just our append, for profiling
  bool saveOnly = false;    // just our shared save, for counting system calls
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

// Creates the table and appends `rows` with the three tags maintained (in shared mode each
// append is a save of its own: lock, write, unlock); seconds from the opening to the close (the
// write-back of the index included, the creation not). `cpu`, when given, gets the CPU time of the
// same span: on a busy machine wall time also counts the waits for a core, and the two together
// tell a slow run from a crowded one.
// `calls`, when given, gets the system calls the engine made for the rows (the opening and the
// close left out), counted by its I/O layer.
double engineAppend(const QString& path, const QVector<EngineRow>& rows, double* cpu = nullptr,
                    dbf::OpenMode mode = dbf::OpenMode::Exclusive,
                    dbf::io::CallCounts* calls = nullptr) {
  dbf::Table::create(path, benchTable());
  QElapsedTimer timer;
  timer.start();
  const double cpuStart = threadCpuSeconds();
  {
    auto t = dbf::Table::open(path, {mode});
    const dbf::io::CallCounts before = dbf::io::callCounts();
    for (const EngineRow& row : rows) {
      dbf::Record r = t->blank();
      r.setValue(0, row.name);
      r.setValue(1, row.number);
      r.setValue(2, row.date);
      r.setValue(3, row.city);
      t->append(r);
    }
    if (calls) {
      const dbf::io::CallCounts after = dbf::io::callCounts();
      *calls = {after.reads - before.reads, after.writes - before.writes,
                after.locks - before.locks, after.other - before.other};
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

// The runs of one figure: median and spread.
struct Runs {
  std::vector<double> seconds;
  void add(double s) { seconds.push_back(s); }
  bool empty() const { return seconds.empty(); }
  double median() const { return spread(seconds).median; }
  double best() const { return spread(seconds).min; }
  double worst() const { return spread(seconds).max; }
};

template <typename F>
Runs runs(int times, F f) {
  Runs r;
  for (int i = 0; i < times; ++i) r.add(f());
  return r;
}

// "12.3 ms (11.9-14.0)": a median and its spread, scaled to one unit of work.
QString figure(const Runs& r, double per, const char* unit, double scale) {
  return QStringLiteral("%1 %2 (%3-%4)")
      .arg(r.median() * scale / per, 0, 'f', 2)
      .arg(QLatin1String(unit))
      .arg(r.best() * scale / per, 0, 'f', 2)
      .arg(r.worst() * scale / per, 0, 'f', 2);
}

QString loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

const char* mark(bool ok) { return ok ? "met" : "MISSED"; }

void line(const char* what, const QString& figure, const QString& ratio = {},
          const QString& target = {}) {
  std::printf("  %-34s %-32s %-14s %s\n", what, qPrintable(figure), qPrintable(ratio),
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
    } else if (a == "--save-rows" && i + 1 < args.size()) {
      o.saveRows = std::max(1, args[++i].toInt());
    } else if (a == "--runs" && i + 1 < args.size()) {
      o.runs = std::max(1, args[++i].toInt());
    } else if (a == "--no-peers") {
      o.peers = false;
    } else if (a == "--append-only") {
      o.appendOnly = true;
    } else if (a == "--save-only") {
      o.saveOnly = true;
    } else if (a == "--keep" && i + 1 < args.size()) {
      o.keep = args[++i];
    } else {
      std::fprintf(stderr,
                   "usage: dbf_bench [--rows N] [--save-rows N] [--runs K] [--growth N,N,...] "
                   "[--no-peers] [--append-only] [--save-only] [--keep DIR]\n");
      std::exit(2);
    }
  }
  return o;
}

// A peer's line: its figure and how many times faster ours is, held to `target` when given.
void peerLine(const char* what, const Runs& peer, const Runs& ours, double per, const char* unit,
              double scale, double target = 0) {
  const double ratio = peer.median() / ours.median();
  line(what, figure(peer, per, unit, scale), QStringLiteral("ours %1x").arg(ratio, 0, 'f', 2),
       target > 0 ? QStringLiteral("target >= %1x: %2").arg(target).arg(mark(ratio >= target))
                  : QString());
}

// python3-dbf appending the rows and reading them back, timed inside the interpreter.
bool pythonPeer(const QString& dir, const QVector<BenchRow>& rows, int times, Runs* append,
                Runs* scan) {
  QFile rowsFile(dir + "/rows.txt");
  rowsFile.open(QIODevice::WriteOnly);
  for (const BenchRow& r : rows)
    rowsFile.write(r.name + ';' + QByteArray::number(r.number) + ';' +
                   r.date.toString("yyyyMMdd").toLatin1() + ';' + r.city + '\n');
  rowsFile.close();
  for (int i = 0; i < times; ++i) {
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {tavtest::sourceDir() + "/bench/python_dbf_peer.py", rowsFile.fileName(),
              dir + "/PYPEER.DBF"});
    const bool finished = py.waitForFinished(-1);
    const QList<QByteArray> out = py.readAllStandardOutput().trimmed().split(' ');
    if (!finished || py.exitCode() != 0 || out.size() != 3 || out[0].toInt() != rows.size()) {
      std::printf("  python3-dbf failed: %s\n", py.readAllStandardError().constData());
      return false;
    }
    append->add(out[1].toDouble());
    scan->add(out[2].toDouble());
  }
  return true;
}

int run(const Options& o, const QString& dir) {
  int maxRows = o.rows;
  for (int n : o.growth) maxRows = std::max(maxRows, n);
  const QVector<BenchRow> rows = makeRows(maxRows);
  const QVector<BenchRow> firstRows(rows.begin(), rows.begin() + o.rows);
  const QVector<EngineRow> engineRows = toEngineRows(rows, o.rows);
  const QVector<BenchRow> saveRows(rows.begin(), rows.begin() + std::min(o.saveRows, o.rows));
  const QVector<EngineRow> engineSaveRows = toEngineRows(rows, saveRows.size());

  std::printf(
      "dbf_bench: %d rows (NOMBRE C(30), NUMERO N(6), FECHA D, CIUDAD C(20); 3 tags), %u cores, "
      "load %s, %d runs a figure: median (best-worst)\nwork folder %s\n",
      o.rows, cores(), qPrintable(loadAverage()), o.runs, qPrintable(dir));

  // --- Append in one go: our exclusive open against one transaction of SQLite, run for run
  // one after the other (the SQLite runs are left out when only ours is asked for).
  const QString ours = dir + "/BENCH.DBF";
  const QString sqlitePath = dir + "/peer.sqlite";
  const bool onlyOurs = o.saveOnly || o.appendOnly;
  Runs oursAppend, oursCpu, sqliteAppend, sqliteCpu;
  for (int i = 0; i < o.runs; ++i) {
    double cpu = 0;
    oursAppend.add(engineAppend(ours, engineRows, &cpu));
    oursCpu.add(cpu);
    if (onlyOurs) continue;
    sqliteAppend.add(SqlitePeer(sqlitePath).append(firstRows, false, &cpu));
    sqliteCpu.add(cpu);
  }
  if (o.saveOnly) {  // also for strace -c -f dbf_bench --save-only
    dbf::io::CallCounts calls;
    const double s = engineAppend(dir + "/SAVE.DBF", engineSaveRows, nullptr,
                                  dbf::OpenMode::Shared, &calls);
    const double n = engineSaveRows.size();
    std::printf("shared save: %d rows, %.1f us/row, %.2f system calls a row (%.2f reads, %.2f "
                "writes, %.2f locks, %.2f other)\n",
                int(n), s * 1e6 / n, calls.total() / n, calls.reads / n, calls.writes / n,
                calls.locks / n, calls.other / n);
    return 0;
  }
  if (o.appendOnly) {
    line("ours, 3 MDX tags, exclusive", figure(oursAppend, o.rows, "us/row", 1e6),
         QStringLiteral("cpu %1 s").arg(oursCpu.median(), 0, 'f', 3));
    return 0;
  }
  Runs pyAppend, pyScan, xbAppend;
  bool python = false;
  if (o.peers) {
    python = pythonPeer(dir, firstRows, std::min(o.runs, 3), &pyAppend, &pyScan);
    for (int i = 0; i < o.runs; ++i) {
      const PeerResult xb = xbaseAppend(dir, firstRows);
      if (!xb.ok) {
        std::printf("  xbase64 failed: %s\n", qPrintable(xb.error));
        xbAppend = Runs();
        break;
      }
      xbAppend.add(xb.seconds);
    }
  }
  std::printf("\nAppend %d rows in one go\n", o.rows);
  line("ours, exclusive, 3 MDX tags", figure(oursAppend, o.rows, "us/row", 1e6),
       QStringLiteral("cpu %1 s").arg(oursCpu.median(), 0, 'f', 2));
  peerLine("SQLite, 1 transaction, 3 indexes", sqliteAppend, oursAppend, o.rows, "us/row", 1e6,
           2.5);
  peerLine("SQLite, CPU time", sqliteCpu, oursCpu, o.rows, "us/row", 1e6);
  {
    // The two runs of a round ran side by side: their ratio, round by round, is what a change
    // of the machine's load moves least.
    std::vector<double> perRound;
    for (size_t i = 0; i < oursAppend.seconds.size(); ++i)
      perRound.push_back(sqliteAppend.seconds[i] / oursAppend.seconds[i]);
    const Spread r = spread(perRound);
    line("SQLite/ours, round by round", QStringLiteral("%1x (%2-%3)")
                                            .arg(r.median, 0, 'f', 2)
                                            .arg(r.min, 0, 'f', 2)
                                            .arg(r.max, 0, 'f', 2));
  }
  if (python) peerLine("python3-dbf, no index (n=3)", pyAppend, oursAppend, o.rows, "us/row", 1e6);
  if (!xbAppend.empty())
    peerLine("xbase64 3.1.2, 3 NDX indexes", xbAppend, oursAppend, o.rows, "us/row", 1e6);

  // --- A save per row on a shared open, against a transaction per row.
  const QString savePath = dir + "/SAVE.DBF";
  const int n = saveRows.size();
  dbf::io::CallCounts saveCalls;
  Runs oursSave = runs(o.runs, [&] {
    return engineAppend(savePath, engineSaveRows, nullptr, dbf::OpenMode::Shared, &saveCalls);
  });
  dbf::Table::remove(savePath);
  Runs sqliteSave = runs(o.runs, [&] { return SqlitePeer(sqlitePath).append(saveRows, true); });
  std::printf("\nSave %d rows one at a time\n", n);
  line("ours, shared open, 3 MDX tags", figure(oursSave, n, "us/row", 1e6));
  peerLine("SQLite, 1 transaction a row", sqliteSave, oursSave, n, "us/row", 1e6, 4);
  {
    // Counted by the engine's I/O layer over the last run's rows: the same in every run.
    const double perRow = double(saveCalls.total()) / n;
    line("ours, system calls a row",
         QStringLiteral("%1 (%2 rd, %3 wr, %4 lock, %5 other)")
             .arg(perRow, 0, 'f', 2)
             .arg(double(saveCalls.reads) / n, 0, 'f', 2)
             .arg(double(saveCalls.writes) / n, 0, 'f', 2)
             .arg(double(saveCalls.locks) / n, 0, 'f', 2)
             .arg(double(saveCalls.other) / n, 0, 'f', 2),
         QString(), QStringLiteral("target <= 8: %1").arg(mark(perRow <= 8)));
  }

  // --- Keyed seeks on NOMBRE, warm: one untimed pass first.
  QVector<QString> keys;
  QVector<QByteArray> peerKeys;
  std::mt19937 gen(7);
  for (int i = 0; i < o.rows; ++i) {
    const int k = int(gen() % engineRows.size());
    keys.push_back(engineRows[k].name);
    peerKeys.push_back(engineRows[k].name.toUtf8());
  }
  SqlitePeer sqlite(sqlitePath);
  sqlite.append(firstRows, false);
  std::printf("\nKeyed seeks on NOMBRE (%d random existing keys, warm)\n", o.rows);
  Runs seekOurs[2];
  for (dbf::OpenMode mode : {dbf::OpenMode::Exclusive, dbf::OpenMode::Shared}) {
    auto t = dbf::Table::open(ours, {mode});
    dbf::Cursor c(*t, "NOMBRE");
    int found = 0;
    for (const QString& k : keys) found += c.findKey(k);
    Runs& r = seekOurs[mode == dbf::OpenMode::Shared];
    for (int i = 0; i < o.runs; ++i) {
      QElapsedTimer timer;
      timer.start();
      found = 0;
      for (const QString& k : keys) found += c.findKey(k);
      r.add(seconds(timer));
    }
    if (found != keys.size()) std::printf("  FOUND ONLY %d\n", found);
  }
  int sqliteFound = 0;
  sqlite.seek(peerKeys, &sqliteFound);
  Runs seekSqlite = runs(o.runs, [&] { return sqlite.seek(peerKeys, &sqliteFound); });
  if (sqliteFound != keys.size()) std::printf("  SQLITE FOUND ONLY %d\n", sqliteFound);
  line("ours, findKey, exclusive open", figure(seekOurs[0], o.rows, "us/seek", 1e6));
  line("ours, findKey, shared open", figure(seekOurs[1], o.rows, "us/seek", 1e6));
  peerLine("SQLite, vs exclusive", seekSqlite, seekOurs[0], o.rows, "us/seek", 1e6, 3);
  peerLine("SQLite, vs shared", seekSqlite, seekOurs[1], o.rows, "us/seek", 1e6, 3);

  // --- A scan in stored order decoding every field, warm.
  std::printf("\nScan of %d rows decoding every field (warm)\n", o.rows);
  auto scan = [&](dbf::OpenMode mode) {
    auto t = dbf::Table::open(ours, {mode});
    QElapsedTimer timer;
    timer.start();
    qint64 count = 0, sink = 0;
    dbf::Cursor c(*t);
    for (bool ok = c.first(); ok; ok = c.next()) {
      const dbf::Record r = c.record();
      for (int f = 0; f < r.fieldCount(); ++f) sink += r.value(f).isValid();
      ++count;
    }
    const double s = seconds(timer);
    if (count != o.rows || sink != 4 * count)
      std::printf("  scan saw %lld rows, expected %d\n", count, o.rows);
    return s;
  };
  scan(dbf::OpenMode::Shared);
  const Runs scanExclusive = runs(o.runs, [&] { return scan(dbf::OpenMode::Exclusive); });
  const Runs scanShared = runs(o.runs, [&] { return scan(dbf::OpenMode::Shared); });
  int sqliteRows = 0;
  sqlite.scan(&sqliteRows);
  const Runs scanSqlite = runs(o.runs, [&] { return sqlite.scan(&sqliteRows); });
  if (sqliteRows != o.rows) std::printf("  SQLite scan saw %d rows\n", sqliteRows);
  readLoop(ours);
  const Runs floor = runs(o.runs, [&] { return readLoop(ours); });
  line("ours, Cursor record(), exclusive", figure(scanExclusive, o.rows, "us/row", 1e6));
  line("ours, Cursor record(), shared", figure(scanShared, o.rows, "us/row", 1e6));
  peerLine("SQLite, vs exclusive", scanSqlite, scanExclusive, o.rows, "us/row", 1e6, 1.5);
  peerLine("SQLite, vs shared", scanSqlite, scanShared, o.rows, "us/row", 1e6, 1.5);
  if (python) peerLine("python3-dbf (n=3)", pyScan, scanExclusive, o.rows, "us/row", 1e6);
  line("read() of the file, the floor", figure(floor, o.rows, "us/row", 1e6));

  // --- The same rows along a tag: every row read in NOMBRE order, against the walk in stored
  // order of the same open, run for run one after the other.
  std::printf("\nWalk of %d rows along the NOMBRE tag against the walk in stored order\n", o.rows);
  for (dbf::OpenMode mode : {dbf::OpenMode::Exclusive, dbf::OpenMode::Shared}) {
    auto t = dbf::Table::open(ours, {mode});
    auto walk = [&](const QString& tag, dbf::io::CallCounts* calls) {
      const dbf::io::CallCounts before = dbf::io::callCounts();
      QElapsedTimer timer;
      timer.start();
      qint64 count = 0, sink = 0;
      dbf::Cursor c(*t, tag);
      for (bool ok = c.first(); ok; ok = c.next()) {
        const dbf::Record r = c.record();
        for (int f = 0; f < r.fieldCount(); ++f) sink += r.value(f).isValid();
        ++count;
      }
      const double s = seconds(timer);
      if (calls) {
        const dbf::io::CallCounts after = dbf::io::callCounts();
        *calls = {after.reads - before.reads, after.writes - before.writes,
                  after.locks - before.locks, after.other - before.other};
      }
      if (count != o.rows || sink != 4 * count)
        std::printf("  walk saw %lld rows, expected %d\n", count, o.rows);
      return s;
    };
    walk(QString(), nullptr);
    walk(QStringLiteral("NOMBRE"), nullptr);
    Runs plain, tagged;
    dbf::io::CallCounts plainCalls, taggedCalls;
    for (int i = 0; i < o.runs; ++i) {
      plain.add(walk(QString(), &plainCalls));
      tagged.add(walk(QStringLiteral("NOMBRE"), &taggedCalls));
    }
    const bool shared = mode == dbf::OpenMode::Shared;
    const double ratio = tagged.median() / plain.median();
    line(shared ? "stored order, shared" : "stored order, exclusive",
         figure(plain, o.rows, "us/row", 1e6),
         QStringLiteral("%1 calls").arg(plainCalls.total()));
    line(shared ? "NOMBRE order, shared" : "NOMBRE order, exclusive",
         figure(tagged, o.rows, "us/row", 1e6),
         QStringLiteral("%1x plain, %2 calls").arg(ratio, 0, 'f', 2).arg(taggedCalls.total()),
         QStringLiteral("target <= 3x: %1").arg(mark(ratio <= 3)));
  }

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
    std::printf("\nAppend growth (fresh table each, 3 tags)\n");
    double firstPerRow = 0;
    for (int size : o.growth) {
      const QVector<EngineRow> grow = toEngineRows(rows, size);
      const QString path = dir + "/GROW.DBF";
      const Runs r = runs(o.runs, [&] { return engineAppend(path, grow); });
      const double perRow = r.median() * 1e6 / size;
      if (firstPerRow == 0) firstPerRow = perRow;
      const double ratio = perRow / firstPerRow;
      line(qPrintable(QStringLiteral("%1 rows").arg(size)), figure(r, size, "us/row", 1e6),
           QStringLiteral("%1x first").arg(ratio, 0, 'f', 2),
           size == o.growth.first()
               ? QString()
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
