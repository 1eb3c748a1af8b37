/*
 * Times appending, indexed lookup and a full read of the benchmark rows in SQLite. The constructor
 * builds an empty table with its indexes, append fills it, and seek and scan then query what
 * append stored, all over the one connection in db_. Each timed method prepares its statement
 * before starting the clock and finalizes it after reading the elapsed time, so neither counts in
 * the result.
 */
#include "SqlitePeer.h"

#include <sqlite3.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <stdexcept>

#include "BenchFigures.h"
#include "core/CodePage.h"

namespace tav::bench {

namespace {

// Dates are stored as the integer yyyymmdd: the cheapest form to store and to read back.
int dateNumber(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

}  // namespace

SqlitePeer::SqlitePeer(const QString& path) {
  QFile::remove(path);
  // SQLite would take a leftover rollback journal of this name as belonging to the new database
  // and try to recover from it.
  QFile::remove(path + "-journal");
  if (sqlite3_open(QFile::encodeName(path).constData(), &db_) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db_));
  exec("PRAGMA synchronous=OFF");
  // A cache as large as the data, as our engine keeps its index pages: no peer is held back by
  // a small default.
  exec("PRAGMA cache_size=-65536");
  exec("CREATE TABLE bench(NOMBRE TEXT, NUMERO INTEGER, FECHA INTEGER, CIUDAD TEXT)");
  // The indexes exist before any row does, so append's time includes keeping all three up to date.
  exec("CREATE INDEX bench_nombre ON bench(NOMBRE)");
  exec("CREATE INDEX bench_numero ON bench(NUMERO)");
  exec("CREATE INDEX bench_fecha ON bench(FECHA)");
}

SqlitePeer::~SqlitePeer() { sqlite3_close(db_); }

void SqlitePeer::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // The message is copied because SQLite owns the buffer, which must be freed before the throw
    // leaves the function.
    const std::string message = error ? error : "sqlite3_exec";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

double SqlitePeer::append(const QVector<BenchRow>& rows, bool transactionPerRow, double* cpu) {
  // The text as SQLite stores it (UTF-8), converted before the clock starts, as our engine's
  // rows are handed over already decoded.
  QVector<QByteArray> names, cities;
  for (const BenchRow& r : rows) {
    names << core::decode(core::CodePage::Cp1252, r.name).toUtf8();
    cities << core::decode(core::CodePage::Cp1252, r.city).toUtf8();
  }
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db_, "INSERT INTO bench VALUES(?,?,?,?)", -1, &insert, nullptr);
  QElapsedTimer timer;
  timer.start();
  const double cpuStart = threadCpuSeconds();
  if (!transactionPerRow) exec("BEGIN");
  for (int i = 0; i < rows.size(); ++i) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so names and cities must stay
    // unchanged until the statement is done with them.
    sqlite3_bind_text(insert, 1, names[i].constData(), int(names[i].size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, rows[i].number);
    sqlite3_bind_int(insert, 3, dateNumber(rows[i].date));
    sqlite3_bind_text(insert, 4, cities[i].constData(), int(cities[i].size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    // A stepped statement must be reset before new values can be bound to it.
    sqlite3_reset(insert);
  }
  // The commit falls inside the timed span, as the per-row commits do in the other mode.
  if (!transactionPerRow) exec("COMMIT");
  const double s = timer.nsecsElapsed() / 1e9;
  if (cpu) *cpu = threadCpuSeconds() - cpuStart;
  sqlite3_finalize(insert);
  return s;
}

double SqlitePeer::seek(const QVector<QByteArray>& names, int* found) {
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db_, "SELECT * FROM bench WHERE NOMBRE=? LIMIT 1", -1, &select, nullptr);
  QElapsedTimer timer;
  timer.start();
  int hits = 0;
  for (const QByteArray& name : names) {
    // The bytes are compared as UTF-8, the form append stored, so accented names must arrive in
    // that encoding to match.
    sqlite3_bind_text(select, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    // Adds 1 when a row is found, so a name listed twice counts twice.
    hits += sqlite3_step(select) == SQLITE_ROW;
    sqlite3_reset(select);
  }
  const double s = timer.nsecsElapsed() / 1e9;
  sqlite3_finalize(select);
  if (found) *found = hits;
  return s;
}

double SqlitePeer::scan(int* rows) {
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db_, "SELECT NOMBRE, NUMERO, FECHA, CIUDAD FROM bench", -1, &select, nullptr);
  QElapsedTimer timer;
  timer.start();
  int n = 0;
  qint64 sink = 0;
  while (sqlite3_step(select) == SQLITE_ROW) {
    const auto text = [&](int c) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, c)),
                               sqlite3_column_bytes(select, c));
    };
    const QString name = text(0), city = text(3);
    const int number = sqlite3_column_int(select, 1);
    const int ymd = sqlite3_column_int(select, 2);
    // Undoes dateNumber: 20260915 gives 2026, then 202609 % 100 = 9, then 15.
    const QDate date(ymd / 10000, ymd / 100 % 100, ymd % 100);
    sink += name.size() + city.size() + number + date.day();
    ++n;
  }
  const double s = timer.nsecsElapsed() / 1e9;
  sqlite3_finalize(select);
  // Making the count depend on sink keeps the converted values in use, so the compiler cannot drop
  // that work.
  if (rows) *rows = sink > 0 ? n : 0;
  return s;
}

}  // namespace tav::bench
