#pragma once
// The same benchmark rows in SQLite (Debian's libsqlite3): a table with the same four columns and
// one index on each of the three columns our table has a tag on. Kept apart so its header stays
// out of the engine's benchmark.
#include <QString>
#include <QVector>

#include "BenchRows.h"

struct sqlite3;

namespace tav::bench {

class SqlitePeer {
 public:
  // Creates (replacing) the database file with its table and three indexes.
  explicit SqlitePeer(const QString& path);
  ~SqlitePeer();
  SqlitePeer(const SqlitePeer&) = delete;
  SqlitePeer& operator=(const SqlitePeer&) = delete;

  // Inserts the rows; seconds. One transaction for all, or one per row (autocommit) with
  // synchronous=OFF: the durability of a dBASE write, which never waits for the disk. `cpu`,
  // when given, gets the CPU seconds of the same span.
  double append(const QVector<BenchRow>& rows, bool transactionPerRow, double* cpu = nullptr);
  // Looks each name up through the index on NOMBRE, positioning on its row; seconds for all.
  // `found` gets how many were there.
  double seek(const QVector<QByteArray>& names, int* found);
  // Reads every row in rowid order, each column converted to the value a program would use
  // (text decoded, the number as an integer, the date as a QDate); seconds. `rows` gets the count.
  double scan(int* rows);

 private:
  void exec(const char* sql);
  ::sqlite3* db_ = nullptr;
};

}  // namespace tav::bench
