// The read memory the process keeps between opens: a block given back is the next one of its
// size handed out (already faulted in), and what is kept stays bounded.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>

#include "dbf/ReadMemory.h"
#include "dbf/Table.h"
#include "dbf/Cursor.h"

namespace tav::dbf {
namespace {

TEST(ReadMemory, ABlockGivenBackIsHandedOutAgainForItsSizeOnly) {
  char* first = nullptr;
  {
    memory::Block b = memory::take(300 << 10, 4096);
    ASSERT_TRUE(b);
    EXPECT_GE(b.size(), size_t(300 << 10));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.get()) % 4096, 0u);
    std::memset(b.get(), 'x', b.size());  // usable whole
    first = b.get();
  }
  {
    memory::Block again = memory::take(260 << 10, 4096);  // the same size class
    EXPECT_EQ(again.get(), first);
    memory::Block other = memory::take(3 << 20, 4096);  // another class: not that block
    EXPECT_NE(other.get(), first);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(other.get()) % (2 << 20), 0u);
  }
}

TEST(ReadMemory, WhatIsKeptStaysBounded) {
  std::vector<memory::Block> held;
  for (int i = 0; i < 12; ++i) held.push_back(memory::take(16 << 20, 4096));
  held.clear();  // 192 MiB given back at once
  EXPECT_LE(memory::idleBytes(), size_t(96) << 20);
  EXPECT_GT(memory::idleBytes(), 0u);
  // A block larger than all that may be kept goes back to the system.
  const size_t before = memory::idleBytes();
  { memory::Block huge = memory::take(200 << 20, 4096); }
  EXPECT_EQ(memory::idleBytes(), before);
}

// A table opened after another read its rows into the memory the first one left: what it reads
// is its own rows, never what the other left there.
TEST(ReadMemory, ATableReadsItsOwnRowsIntoMemoryAnotherLeft) {
  QTemporaryDir dir;
  auto make = [&](const char* name, char fill, int rows) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    TableDef def;
    def.fields = {FieldDef::C("C", 40)};
    Table::create(path, def);
    auto t = Table::open(path, {OpenMode::Exclusive});
    for (int i = 0; i < rows; ++i) {
      Record r = t->blank();
      r.setValue(0, QString(40, QLatin1Char(fill)));
      t->append(r);
    }
    return path;
  };
  const QString a = make("A.DBF", 'a', 5000), b = make("B.DBF", 'b', 4000);
  for (const QString& path : {a, b, a}) {
    auto t = Table::open(path, {OpenMode::ReadOnly});
    const QChar want = path == a ? QLatin1Char('a') : QLatin1Char('b');
    Cursor c(*t);
    int n = 0;
    for (c.first(); !c.eof() && c.recno() != 0; c.next(), ++n)
      ASSERT_EQ(c.record().text(0), QString(40, want)) << path.toStdString() << " row " << n;
    EXPECT_EQ(n, path == a ? 5000 : 4000);
  }
}

}  // namespace
}  // namespace tav::dbf
