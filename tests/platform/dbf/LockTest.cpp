// Shared access: open modes, record locks and the table-write lock, within one process (two
// Table objects) and across processes (a forked child).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include "dbf/Cursor.h"
#include "dbf/DbfIo.h"
#include "dbf/Table.h"

using namespace tav::dbf;

namespace {

ErrorKind kindOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const DbfError& e) {
    return e.kind();
  }
  return ErrorKind::Io;  // "no error": no test expects Io
}

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.filePath(QStringLiteral("COMPARTE.DBF"));
    Table::create(file, {{FieldDef::C("NOMBRE", 10), FieldDef::N("N", 5)}, {}, 0, 0x59});
    auto t = Table::open(file, {OpenMode::Shared});
    Record r = t->blank();
    r.setValue("NOMBRE", QStringLiteral("uno"));
    t->append(r);
  }
  // Runs `fn` in a forked child while the parent waits; the child's exit code is returned.
  static int inChild(const std::function<int()>& fn) {
    const pid_t pid = fork();
    if (pid == 0) {
      int rc = 99;
      try {
        rc = fn();
      } catch (...) {
      }
      _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  QTemporaryDir dir;
  QString file;
};

// Records taken together are locked a run at a time: each run of consecutive records costs one
// call, a record the handle held before is left alone, and another process finds every one of
// them locked until the span ends, when all but the one held before are free again.
TEST_F(LockTest, RecordsTakenTogetherAreLockedARunAtATime) {
  auto a = Table::open(file, {OpenMode::Shared});
  for (int i = 2; i <= 6; ++i) {
    Record r = a->blank();
    a->append(r);
  }
  a->lockRecord(3);
  // The child's answer: a bit per record 1..6 that it found locked.
  const auto vistas = [&] {
    return inChild([&] {
      auto b = Table::open(file, {OpenMode::Shared});
      int bloqueadas = 0;
      for (std::uint32_t n = 1; n <= 6; ++n)
        if (kindOf([&] { b->lockRecord(n); }) == ErrorKind::Locked)
          bloqueadas |= 1 << (n - 1);
        else
          b->unlockRecord(n);
      return bloqueadas;
    });
  };
  {
    Table::RecordLocks locks(*a);
    const std::uint64_t antes = tav::dbf::io::callCounts().locks;
    locks.take(std::vector<std::uint32_t>{5, 1, 2, 4, 6, 2, 3});
    EXPECT_EQ(tav::dbf::io::callCounts().locks - antes, 2u);  // 1-2 and 4-6
    EXPECT_EQ(vistas(), 0b111111);
    Record r = a->read(5);
    r.setValue("N", 5);
    EXPECT_NO_THROW(a->update(r));  // held, as a record locked alone is
  }
  EXPECT_EQ(vistas(), 0b000100);
  a->unlockRecord(3);
  EXPECT_EQ(vistas(), 0);
}

}  // namespace

TEST_F(LockTest, OpenModesConflictAsDocumentedInOneProcess) {
  struct Case {
    OpenMode first, second;
    bool conflict;
  } cases[] = {
      {OpenMode::Shared, OpenMode::Shared, false},
      {OpenMode::ReadOnly, OpenMode::Shared, false},
      {OpenMode::Shared, OpenMode::Exclusive, true},
      {OpenMode::ReadOnly, OpenMode::Exclusive, true},
      {OpenMode::Exclusive, OpenMode::Shared, true},
      {OpenMode::Exclusive, OpenMode::ReadOnly, true},
      {OpenMode::Exclusive, OpenMode::Exclusive, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.first) * 10 + int(c.second));
    auto a = Table::open(file, {c.first});
    if (c.conflict) {
      EXPECT_EQ(kindOf([&] { Table::open(file, {c.second}); }), ErrorKind::InUse);
    } else {
      EXPECT_NO_THROW(Table::open(file, {c.second}));
    }
  }
  // Closing the exclusive holder frees the table.
  { auto a = Table::open(file, {OpenMode::Exclusive}); }
  EXPECT_NO_THROW(Table::open(file, {OpenMode::Exclusive}));
}

TEST_F(LockTest, ASecondEditorGetsLockedAndNeverATornRow) {
  auto a = Table::open(file, {OpenMode::Shared});
  auto b = Table::open(file, {OpenMode::Shared});
  a->lockRecord(1);
  Record mine = a->read(1);
  mine.setValue("NOMBRE", QStringLiteral("de A"));
  EXPECT_EQ(kindOf([&] { b->lockRecord(1); }), ErrorKind::Locked);
  Record theirs = b->read(1);
  theirs.setValue("NOMBRE", QStringLiteral("de B"));
  try {
    b->update(theirs);
    FAIL() << "update without the record lock went through";
  } catch (const DbfError& e) {
    EXPECT_EQ(e.kind(), ErrorKind::Locked);
    EXPECT_EQ(e.message(), QStringLiteral("El registro está bloqueado por otro usuario"));
  }
  EXPECT_EQ(kindOf([&] { b->setDeleted(1, true); }), ErrorKind::Locked);
  a->update(mine);
  a->unlockRecord(1);
  // B sees A's row at once and can now edit it.
  EXPECT_EQ(b->read(1).value("NOMBRE").toString(), QStringLiteral("de A"));
  b->lockRecord(1);
  b->unlockRecord(1);
}

TEST_F(LockTest, AppendsFromTwoTablesAreSeenByEachOther) {
  auto a = Table::open(file, {OpenMode::Shared});
  auto b = Table::open(file, {OpenMode::Shared});
  Cursor cb(*b);
  ASSERT_TRUE(cb.last());
  for (int i = 0; i < 5; ++i) {
    Record r = (i % 2 ? a : b)->blank();
    r.setValue("N", i);
    EXPECT_EQ((i % 2 ? a : b)->append(r), std::uint32_t(i + 2));
  }
  EXPECT_TRUE(cb.next());  // rows saved by the other table are seen at the next move
  EXPECT_EQ(cb.recno(), 2u);
  EXPECT_EQ(cb.skip(10), 4);
  EXPECT_EQ(a->recordCount(), 6u);
}

TEST_F(LockTest, LocksAndOpenModesHoldAcrossProcesses) {
  {
    auto a = Table::open(file, {OpenMode::Shared});
    a->lockRecord(1);
    // 1: Locked on the record, 2: exclusive refused, 3: another record is free, 4: could append.
    const int rc = inChild([&] {
      auto b = Table::open(file, {OpenMode::Shared});
      if (kindOf([&] { b->lockRecord(1); }) != ErrorKind::Locked) return 1;
      if (kindOf([&] { Table::open(file, {OpenMode::Exclusive}); }) != ErrorKind::InUse) return 2;
      b->lockRecord(2);
      b->unlockRecord(2);
      Record r = b->blank();
      r.setValue("NOMBRE", QStringLiteral("hijo"));
      if (b->append(r) != 2) return 4;
      return 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(a->recordCount(), 2u);
    EXPECT_EQ(a->read(2).value("NOMBRE").toString(), QStringLiteral("hijo"));
  }
  auto ex = Table::open(file, {OpenMode::Exclusive});
  EXPECT_EQ(
      inChild([&] {
        return kindOf([&] { Table::open(file, {OpenMode::ReadOnly}); }) == ErrorKind::InUse ? 0 : 1;
      }),
      0);
}
