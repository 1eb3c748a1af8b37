// Tables kept in memory by the I/O layer (what the fuzzers run on): the engine behaves there as
// on disk, locks included, and nothing reaches the disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "dbf/Cursor.h"
#include "dbf/DbfIo.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

namespace tav::dbf {
namespace {

TEST(MemoryFiles, ATableLivesInMemoryAsOnDiskLocksIncluded) {
  QTemporaryDir disk;
  const QString folder = disk.filePath(QStringLiteral("enmemoria"));
  io::memory::mount(folder);
  const QString path = folder + QStringLiteral("/Alumnos.dbf");
  TableDef def;
  def.fields = {FieldDef::C("NOMBRE", 20), FieldDef::N("NUMERO", 5), FieldDef::M("NOTAS")};
  TagDef tag;
  tag.name = tag.expression = QStringLiteral("NOMBRE");
  def.tags = {tag};
  Table::create(path, def);
  {
    auto t = Table::open(path, {OpenMode::Exclusive});  // appends through a mapping
    for (int i = 0; i < 300; ++i) {
      Record r = t->blank();
      // Names run down as record numbers go up: record 1 is ALUMNO 299 and record 300 is ALUMNO
      // 000, so index order differs from record order.
      r.setValue(0, QStringLiteral("ALUMNO %1").arg(299 - i, 3, 10, QLatin1Char('0')));
      r.setValue(1, i);
      if (i % 50 == 0) r.setValue(2, QStringLiteral("Nota número %1").arg(i));
      t->append(r);
    }
    // The exclusive handle is still open here; the end of the block releases it for the opens that
    // follow.
    EXPECT_THROW(Table::open(path, {OpenMode::Shared}), DbfError);  // in use
  }
  {
    // Opened without extension and in other letter case, the name must still reach Alumnos.dbf.
    auto a = Table::open(QStringLiteral("%1/ALUMNOS").arg(folder), {OpenMode::Shared});
    auto b = Table::open(path, {OpenMode::Shared});
    EXPECT_THROW(Table::open(path, {OpenMode::Exclusive}), DbfError);
    a->lockRecord(7);
    // Reading goes through while the other handle holds the record's lock; only taking the lock is
    // refused.
    Record r = b->read(7);
    EXPECT_THROW(b->lockRecord(7), DbfError);  // held by the other open
    a->unlockRecord(7);
    r.setValue(0, QStringLiteral("AAA PRIMERO"));
    b->update(r);
    for (int i = 0; i < 20; ++i) {
      Record n = a->blank();
      n.setValue(0, QStringLiteral("NUEVO %1").arg(i));
      a->append(n);
    }
    Cursor c(*b, QStringLiteral("NOMBRE"));
    ASSERT_TRUE(c.first());
    // AAA sorts before ALUMNO and NUEVO, so the rewritten record 7 must have moved to the front of
    // the index.
    EXPECT_EQ(c.recno(), 7u);
    EXPECT_EQ(b->recordCount(), 320u);
    b->setDeleted(1, true);
  }
  {
    auto t = Table::open(path, {OpenMode::Exclusive});
    EXPECT_EQ(t->pack().removed, 1u);
    EXPECT_EQ(t->index()->check(t->recordCount(), [&](std::uint32_t r) { return t->read(r).raw(); }),
              QString());
    // The memo was given to i = 50, which is record 51; packing away record 1 moves it to 50, and
    // its text must follow.
    EXPECT_EQ(t->read(50).value(2).toString(), QStringLiteral("Nota número 50"));
  }
  EXPECT_FALSE(io::memory::get(folder + QStringLiteral("/Alumnos.mdx")).isEmpty());
  EXPECT_FALSE(QDir(folder).exists());  // nothing on disk
  // Once unmounted, the table can no longer be found, as its files existed only in the mount.
  io::memory::unmount(folder);
  EXPECT_FALSE(Table::exists(path));
}

}  // namespace
}  // namespace tav::dbf
