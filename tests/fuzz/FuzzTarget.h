#pragma once
// Per-process state of a fuzz target: a private folder and the companion files made once. The
// folder is kept in memory by the engine's I/O layer: a run writes its input and opens the
// table without a trip through the disk, so that a minute of fuzzing is spent on the engine.
#include <QTemporaryDir>

#include "FuzzCommon.h"

namespace tav::fuzz {

struct Workspace {
  QTemporaryDir dir;
  QByteArray memoDbf, memoDbt;  // a valid table with memos, and its .DBT
  QByteArray indexedDbf;        // a valid table with a production index (its .MDX is a seed)

  Workspace() {
    if (!dir.isValid()) qFatal("no temporary folder");
    dbf::io::memory::mount(dir.path());
    const QString memo = dir.filePath("TMEMO.DBF"), indexed = dir.filePath("TINDEX.DBF");
    makeMemoTable(memo);
    makeIndexedTable(indexed);
    memoDbf = readFile(memo);
    memoDbt = readFile(dir.filePath("TMEMO.DBT"));
    indexedDbf = readFile(indexed);
    dbf::Table::remove(memo);
    dbf::Table::remove(indexed);
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

inline Workspace& workspace() {
  static Workspace w;  // one per fuzzing process
  return w;
}

}  // namespace tav::fuzz
