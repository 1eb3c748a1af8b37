// Many rows of one table saved as one shared write (Table::Batch): the header and each changed
// index page written once, at the commit; another process never counts half a batch nor finds
// an index entry before its record; a writer killed inside a batch or at any write of its end
// leaves the table readable, counting only rows on disk,
// its appended rows uncounted and the index sound (or, when it had rewritten records under other
// keys, reported stale and rebuilt by the next open alone).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>

#include "ProcesosALaVez.h"
#include "dbf/Cursor.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

namespace tav::dbf {
namespace {

enum Field { kCode, kName, kRound };
constexpr int kBase = 200;  // rows before any batch

TableDef batchTable() {
  TableDef def;
  def.fields = {FieldDef::C("CODE", 10), FieldDef::C("NAME", 30), FieldDef::N("ROUND", 4)};
  for (const char* name : {"CODE", "NAME"}) {
    TagDef tag;
    tag.name = tag.expression = QString::fromLatin1(name);
    def.tags.push_back(tag);
  }
  return def;
}

QString code(int round, int i) {
  return QStringLiteral("R%1-%2").arg(round, 3, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'));
}

void appendRow(Table& t, const QString& c, int round) {
  Record r = t.blank();
  r.setValue(kCode, c);
  r.setValue(kName, QStringLiteral("Fila %1").arg(c));
  r.setValue(kRound, round);
  t.append(r);
}

// Sets ROUND (no tag) of `recno`, or its CODE (a tag) too when `newCode` is given.
void edit(Table& t, std::uint32_t recno, int round, const QString& newCode = {}) {
  t.lockRecord(recno);
  Record r = t.read(recno);
  r.setValue(kRound, round);
  if (!newCode.isEmpty()) r.setValue(kCode, newCode);
  t.update(r);
  t.unlockRecord(recno);
}

QString indexProblem(Table& t) {
  return t.index()->check(t.recordCount(), [&](std::uint32_t n) { return t.read(n).raw(); });
}

// The count as the header holds it, read as another program would.
std::uint32_t headerCount(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray h = f.read(8);
  return qFromLittleEndian<quint32>(h.constData() + 4);
}

// The whole records the file holds after its header, whatever the header counts.
std::uint32_t rowsOnDisk(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray h = f.read(12);
  const qint64 header = qFromLittleEndian<quint16>(h.constData() + 8);
  const qint64 length = qFromLittleEndian<quint16>(h.constData() + 10);
  return length > 0 ? std::uint32_t(std::max<qint64>(0, f.size() - header) / length) : 0;
}

// Counts the writes of each file region while armed.
class WriteCounter : public io::FaultInjector {
 public:
  io::Fault beforeWrite(io::WriteCall call, const QString& path, qint64 offset, qint64) override {
    if (!armed || call != io::WriteCall::Write) return {};
    if (path.endsWith(QLatin1String(".MDX")))
      ++mdxWrites[offset];
    else if (path.endsWith(QLatin1String(".DBF")) && offset < 32)
      ++headerWrites;
    return {};
  }
  bool armed = false;
  int headerWrites = 0;
  QMap<qint64, int> mdxWrites;  // by offset in the index file
};

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath(QStringLiteral("LOTE.DBF"));
    Table::create(path, batchTable());
    auto t = Table::open(path, {OpenMode::Exclusive});
    for (int i = 0; i < kBase; ++i) appendRow(*t, code(0, i), 0);
  }
  QTemporaryDir dir;
  QString path;
};

TEST_F(BatchTest, TheHeaderAndEachIndexPageAreWrittenOnceAtTheCommit) {
  WriteCounter counter;
  OpenOptions options;
  options.faults = &counter;
  auto t = Table::open(path, options);
  counter.armed = true;
  const io::CallCounts before = io::callCounts();
  constexpr int kRows = 1000;
  {
    Table::Batch batch(*t);
    for (int i = 0; i < kRows; ++i) appendRow(*t, code(1, i), 1);
    for (std::uint32_t n = 1; n <= 50; ++n) edit(*t, n, 1);
    // Nothing of the batch is counted nor indexed on disk before the commit; this handle sees
    // its own rows.
    EXPECT_EQ(counter.headerWrites, 0);
    EXPECT_TRUE(counter.mdxWrites.isEmpty());
    EXPECT_EQ(headerCount(path), std::uint32_t(kBase));
    EXPECT_EQ(t->recordCount(), std::uint32_t(kBase + kRows));
    EXPECT_EQ(t->read(kBase + kRows).value(kCode).toString(), code(1, kRows - 1));
    batch.commit();
  }
  const std::uint64_t calls = io::callCounts().total() - before.total();
  EXPECT_EQ(counter.headerWrites, 1);
  ASSERT_FALSE(counter.mdxWrites.isEmpty());
  for (auto it = counter.mdxWrites.cbegin(); it != counter.mdxWrites.cend(); ++it)
    EXPECT_EQ(it.value(), 1) << "index bytes at " << it.key() << " written " << it.value() << " times";
  // One write per appended row; an edit reads and writes its record and takes its row's lock.
  EXPECT_LE(double(calls), kRows * 1.1 + 50 * 5 + 40) << calls;
  counter.armed = false;
  EXPECT_EQ(headerCount(path), std::uint32_t(kBase + kRows));
  EXPECT_EQ(indexProblem(*t), QString());

  // Another handle finds the whole batch through the index.
  auto other = Table::open(path, {OpenMode::ReadOnly});
  Cursor c(*other, QStringLiteral("CODE"));
  ASSERT_TRUE(c.findKey(code(1, 500)));
  EXPECT_EQ(c.record().recno(), std::uint32_t(kBase + 501));
  EXPECT_EQ(other->read(50).value(kRound).toInt(), 1);
}

// A batch left by an exception keeps what its writes did, as the same writes made one by one
// would have, and lets the table go.
TEST_F(BatchTest, ABatchLeftByAnExceptionSavesItsWritesAndReleasesTheTable) {
  auto t = Table::open(path, {OpenMode::Shared});
  try {
    Table::Batch batch(*t);
    appendRow(*t, code(2, 0), 2);
    edit(*t, 1, 2, QStringLiteral("NUEVO"));
    throw std::runtime_error("cut");
  } catch (const std::runtime_error&) {
  }
  auto other = Table::open(path, {OpenMode::Shared});
  ASSERT_EQ(other->recordCount(), std::uint32_t(kBase + 1));
  appendRow(*other, code(2, 1), 2);  // the table-write lock is free
  Cursor c(*other, QStringLiteral("CODE"));
  ASSERT_TRUE(c.findKey(QStringLiteral("NUEVO")));
  EXPECT_EQ(c.record().recno(), 1u);
  EXPECT_FALSE(c.findKey(code(0, 0)));
  EXPECT_EQ(indexProblem(*other), QString());
}

// One process saves rounds of batches (rows appended, rows edited, one row's key changed) while
// another reads: the header's count only ever moves by whole batches, and every entry the
// reader finds in a tag leads to a counted record holding that key.
TEST_F(BatchTest, AnotherProcessNeverSeesHalfABatch) {
  constexpr int kRounds = 25, kEach = 40;
  const std::uint32_t last = kBase + kRounds * kEach;
  const bool ok = tavtest::EnProcesosALaVez(2, [&](int station) {
    auto t = Table::open(path, {OpenMode::Shared});
    if (station == 0) {
      for (int round = 1; round <= kRounds; ++round) {
        for (std::uint32_t n = 1; n <= 8; ++n) t->lockRecord(n);
        Table::Batch batch(*t);
        for (int i = 0; i < kEach; ++i) {
          appendRow(*t, code(round, i), round);
          if (i % 5 == 0) edit(*t, 1 + i / 5, round);
        }
        edit(*t, kBase, round, code(round, 9999));  // the row moves in the CODE tag
        batch.commit();
        for (std::uint32_t n = 1; n <= 8; ++n) t->unlockRecord(n);
      }
      return 0;
    }
    // Until the writer's last batch is seen; the bound only ends a run whose writer died, long
    // after any machine, however busy, would have written 25 rounds.
    QElapsedTimer clock;
    clock.start();
    for (int look = 0; clock.elapsed() < 300000; ++look) {
      const std::uint32_t counted = headerCount(path);
      if (counted < kBase || (counted - kBase) % kEach != 0) {
        std::fprintf(stderr, "header counts %u rows: half a batch\n", counted);
        return 1;
      }
      Cursor c(*t, QStringLiteral("CODE"));
      for (bool on = c.first(); on; on = c.next()) {
        const Record r = c.record();
        if (r.recno() > t->recordCount() || r.recno() > headerCount(path)) {
          std::fprintf(stderr, "entry for record %u past the count\n", r.recno());
          return 1;
        }
        // Appended rows never change: their entry and their record agree.
        if (r.recno() > kBase && r.value(kCode).toString() != code(r.value(kRound).toInt(),
                                                                   int(r.recno() - kBase - 1) % kEach)) {
          std::fprintf(stderr, "record %u is not the row its entry was made for\n", r.recno());
          return 1;
        }
      }
      if (counted == last) return 0;
    }
    return 1;
  });
  EXPECT_TRUE(ok);
  auto t = Table::open(path, {OpenMode::Shared});
  EXPECT_EQ(t->recordCount(), last);
  EXPECT_EQ(indexProblem(*t), QString());
}

// Stops the writer at its `at`-th record write to the table inside the batch, tells the parent
// and waits to be killed.
class StopAtRecordWrite : public io::FaultInjector {
 public:
  StopAtRecordWrite(int at, int ready) : at_(at), ready_(ready) {}
  io::Fault beforeWrite(io::WriteCall call, const QString& path, qint64 offset, qint64) override {
    if (armed && call == io::WriteCall::Write && path.endsWith(QLatin1String(".DBF")) &&
        offset >= 32 && ++writes_ == at_) {
      const char c = 'x';
      if (::write(ready_, &c, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    return {};
  }
  bool armed = false;

 private:
  int at_, ready_, writes_ = 0;
};

// Runs `writer` in a child process, given the pipe its StopAtRecordWrite signals through when
// it reaches the write it stops at, and kills the child there.
void killAtItsStop(const std::function<void(int ready)>& writer) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(ready[0]);
    try {
      writer(ready[1]);
    } catch (...) {
    }
    ::_exit(4);  // not reached when the stop works
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the writer never reached the write it stops at";
  ::close(ready[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(BatchTest, AWriterKilledInsideABatchLeavesTheTableAsItWas) {
  struct Case {
    const char* what;
    bool keyChanged;  // the batch rewrote a record under another key before the kill
  };
  int round = 7;
  for (const Case& k : {Case{"appends and edits of no key", false}, Case{"a key changed", true}}) {
    SCOPED_TRACE(k.what);
    ++round;
    const std::uint32_t before = Table::open(path, {OpenMode::ReadOnly})->recordCount();
    ASSERT_NO_FATAL_FAILURE(killAtItsStop([&](int ready) {
      StopAtRecordWrite stop(150, ready);
      OpenOptions options;
      options.faults = &stop;
      auto t = Table::open(path, options);
      stop.armed = true;
      Table::Batch batch(*t);
      if (k.keyChanged) edit(*t, 2, round, QStringLiteral("CAMBIADO"));
      for (int i = 0; i < 300; ++i) {
        appendRow(*t, code(round, i), round);
        if (i % 10 == 0) edit(*t, 3 + i / 10, round);
      }
      batch.commit();
    }));

    QStringList repaired;
    Table::setIndexRepairedNotice([&](const QString& t) { repaired << t; });
    auto t = Table::open(path, {OpenMode::Shared});
    Table::setIndexRepairedNotice({});
    EXPECT_EQ(t->recordCount(), before);  // the batch's rows were never counted
    EXPECT_EQ(repaired.size(), k.keyChanged ? 1 : 0);
    EXPECT_EQ(indexProblem(*t), QString());
    Cursor byCode(*t, QStringLiteral("CODE"));
    EXPECT_FALSE(byCode.findKey(code(round, 0)));
    EXPECT_EQ(byCode.findKey(QStringLiteral("CAMBIADO")), k.keyChanged);
    // The next row goes where the batch's first one was written.
    appendRow(*t, code(round, 9999), round);
    EXPECT_EQ(t->recordCount(), before + 1);
    ASSERT_TRUE(byCode.findKey(code(round, 9999)));
    EXPECT_EQ(byCode.record().recno(), before + 1);
    EXPECT_EQ(indexProblem(*t), QString());
  }
}

// Hundreds of delete flags set at once cost a few reads and writes, shared or exclusive: each
// flag asked for is set (repeats and flags already set change nothing), every other byte of the
// file stays as it was, the index stays sound and another handle sees the flags; the same call
// puts them back.
TEST_F(BatchTest, ManyDeleteFlagsAreSetWithFewWrites) {
  {
    auto t = Table::open(path, {OpenMode::Exclusive});
    for (int i = kBase; i < 3000; ++i) appendRow(*t, code(0, i), 0);
  }
  const auto bytes = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  for (const OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
    SCOPED_TRACE(mode == OpenMode::Shared ? "shared" : "exclusive");
    std::vector<std::uint32_t> rows;
    for (int n = 2990; n >= 1; n -= 7) rows.push_back(std::uint32_t(n));  // out of order
    rows.push_back(2990);                                            // twice
    rows.push_back(3000);
    const QByteArray before = bytes();
    {
      auto t = Table::open(path, {mode});
      t->setDeleted(5, true);  // already set when the rest comes
      const io::CallCounts calls = io::callCounts();
      t->setDeleted(rows, true);
      // (Shared, each row's lock is taken and let go as well: another user may be editing it.)
      const io::CallCounts now = io::callCounts();
      EXPECT_LE(now.reads + now.writes - calls.reads - calls.writes, 40u);
      EXPECT_EQ(indexProblem(*t), QString());
    }
    const QByteArray after = bytes();
    ASSERT_EQ(after.size(), before.size());
    auto t = Table::open(path, {OpenMode::ReadOnly});
    const int header = int(after.size()) - 1 - int(t->recordCount()) * t->recordLength();
    int differ = 0;
    for (int i = 32; i < after.size(); ++i) {  // the header's date and change counter may move
      const bool flag = i >= header && (i - header) % t->recordLength() == 0;
      if (after[i] != before[i] && !flag) ++differ;
    }
    EXPECT_EQ(differ, 0);
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      const bool asked = n == 5 || n == 3000 || (n <= 2990 && (2990 - n) % 7 == 0);
      ASSERT_EQ(t->isDeleted(n), asked) << n;
    }
    t.reset();
    auto w = Table::open(path, {mode});
    rows.push_back(5);
    w->setDeleted(rows, false);
    for (std::uint32_t n = 1; n <= w->recordCount(); ++n) ASSERT_FALSE(w->isDeleted(n)) << n;
    EXPECT_EQ(indexProblem(*w), QString());
  }
}

// A writer killed between the writes of many delete flags leaves the flags it wrote and no
// others, as single writes one after the other would: the table opens, its count and index as
// they were, and takes the next write.
TEST_F(BatchTest, AWriterKilledAmongManyDeleteFlagsLeavesThoseWrittenBefore) {
  {
    auto t = Table::open(path, {OpenMode::Exclusive});
    for (int i = kBase; i < 3000; ++i) appendRow(*t, code(0, i), 0);
  }
  ASSERT_NO_FATAL_FAILURE(killAtItsStop([&](int ready) {
    StopAtRecordWrite stop(2, ready);
    OpenOptions options;
    options.faults = &stop;
    auto t = Table::open(path, options);
    std::vector<std::uint32_t> all;
    for (std::uint32_t n = 1; n <= 3000; ++n) all.push_back(n);
    stop.armed = true;
    t->setDeleted(all, true);
  }));

  auto t = Table::open(path, {OpenMode::Shared});
  ASSERT_EQ(t->recordCount(), 3000u);
  std::uint32_t deleted = 0;
  while (deleted < 3000 && t->isDeleted(deleted + 1)) ++deleted;
  EXPECT_GT(deleted, 0u);
  EXPECT_LT(deleted, 3000u);
  for (std::uint32_t n = deleted + 1; n <= 3000; ++n) ASSERT_FALSE(t->isDeleted(n)) << n;
  EXPECT_EQ(indexProblem(*t), QString());
  t->setDeleted(3000, true);
  EXPECT_TRUE(t->isDeleted(3000));
}

// Exclusive batches keep the rows they append in memory and write them a few hundred kilobytes
// at a time: rows wide enough that a few thousand take many such writes.
TableDef wideTable() {
  TableDef def = batchTable();
  for (int i = 1; i <= 8; ++i)
    def.fields.push_back(FieldDef::C(QStringLiteral("WIDE%1").arg(i), 250));
  return def;
}
constexpr int kWideRows = 3000;  // about 6 MB

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The same writes made on an exclusive open, inside a batch or one by one: rows appended, the
// last but one edited and the last deleted after the first rows were written, one more appended.
// While the batch is open the header counts none of its rows and this handle reads all of them,
// by number, by scan and through the index; at its end the file is byte for byte the one the
// writes one by one make, its count and end-of-file mark right after the last row.
TEST_F(BatchTest, AnExclusiveBatchCountsItsRowsAtItsEndAndReadsThemBefore) {
  const auto write = [&](const QString& p, bool inBatch) {
    Table::create(p, wideTable());
    auto t = Table::open(p, {OpenMode::Exclusive});
    std::optional<Table::Batch> batch;
    if (inBatch) batch.emplace(*t);
    for (int i = 0; i < kWideRows; ++i) appendRow(*t, code(1, i), 1);
    edit(*t, kWideRows - 1, 5, QStringLiteral("EDITADA"));
    t->setDeleted(kWideRows, true);
    appendRow(*t, code(1, kWideRows), 1);
    const std::uint32_t last = kWideRows + 1;
    if (inBatch) {
      SCOPED_TRACE("inside the batch");
      EXPECT_EQ(headerCount(p), 0u);
      EXPECT_EQ(t->recordCount(), last);
      EXPECT_EQ(t->read(last).value(kCode).toString(), code(1, kWideRows));
      EXPECT_EQ(t->read(kWideRows - 1).value(kRound).toInt(), 5);
      EXPECT_TRUE(t->isDeleted(kWideRows));
      std::uint32_t live = 0, lastSeen = 0;
      t->scan([&](std::uint32_t n, const char*) {
        ++live;
        lastSeen = n;
        return true;
      });
      EXPECT_EQ(live, last - 1);
      EXPECT_EQ(lastSeen, last);
      Cursor byCode(*t, QStringLiteral("CODE"));
      ASSERT_TRUE(byCode.findKey(code(1, kWideRows)));
      EXPECT_EQ(byCode.record().recno(), last);
      ASSERT_TRUE(byCode.findKey(QStringLiteral("EDITADA")));
      EXPECT_EQ(byCode.record().recno(), std::uint32_t(kWideRows - 1));
      batch->commit();
    }
    EXPECT_EQ(headerCount(p), last);
    t.reset();
    auto again = Table::open(p, {OpenMode::ReadOnly});
    EXPECT_EQ(again->recordCount(), last);
    EXPECT_EQ(indexProblem(*again), QString());
  };
  const QString batched = dir.filePath(QStringLiteral("ENLOTE.DBF")),
                single = dir.filePath(QStringLiteral("SUELTAS.DBF"));
  write(batched, true);
  write(single, false);
  const QByteArray bytes = fileBytes(batched);
  EXPECT_EQ(bytes.size(), 0 + QFileInfo(single).size());
  EXPECT_TRUE(bytes == fileBytes(single)) << "the tables differ";
  EXPECT_EQ(bytes.back(), char(0x1A));
}

// Killed inside an exclusive batch after it wrote its first rows, a writer leaves them uncounted:
// the table opens with the rows it had (its index, written back at the close, is rebuilt), and
// the next row goes where the batch's first was.
TEST_F(BatchTest, AWriterKilledInsideAnExclusiveBatchLeavesItsRowsUncounted) {
  const QString wide = dir.filePath(QStringLiteral("ANCHA.DBF"));
  Table::create(wide, wideTable());
  {
    auto t = Table::open(wide, {OpenMode::Exclusive});
    for (int i = 0; i < 10; ++i) appendRow(*t, code(0, i), 0);
  }
  ASSERT_NO_FATAL_FAILURE(killAtItsStop([&](int ready) {
    auto t = Table::open(wide, {OpenMode::Exclusive});
    Table::Batch batch(*t);
    for (int i = 0; i < kWideRows; ++i) appendRow(*t, code(1, i), 1);
    const char c = 'x';
    if (::write(ready, &c, 1) != 1) ::_exit(3);
    for (;;) ::pause();
  }));
  EXPECT_EQ(headerCount(wide), 10u);
  auto t = Table::open(wide);  // alone with the table: rebuilds the index the kill left stale
  EXPECT_EQ(t->recordCount(), 10u);
  appendRow(*t, code(2, 0), 2);
  EXPECT_EQ(t->recordCount(), 11u);
  Cursor byCode(*t, QStringLiteral("CODE"));
  EXPECT_FALSE(byCode.findKey(code(1, 0)));
  ASSERT_TRUE(byCode.findKey(code(2, 0)));
  EXPECT_EQ(byCode.record().recno(), 11u);
  EXPECT_EQ(indexProblem(*t), QString());
}


// Stops the writer at its `at`-th write call of any kind to any file once armed, tells the parent
// and waits to be killed.
class StopAtAnyWrite : public io::FaultInjector {
 public:
  StopAtAnyWrite(int at, int ready) : at_(at), ready_(ready) {}
  io::Fault beforeWrite(io::WriteCall, const QString&, qint64, qint64) override {
    if (armed && ++writes_ == at_) {
      const char c = 'x';
      if (::write(ready_, &c, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    return {};
  }
  bool armed = false;

 private:
  int at_, ready_, writes_ = 0;
};

// Killed at each write of an exclusive batch's end in turn (its rows, their count, then what the
// close writes back), a writer leaves a table that counts only rows on disk: the rows it had, or
// those and every row of the batch, each whole; the table opens, its index sound.
TEST_F(BatchTest, AWriterKilledAtEachWriteOfAnExclusiveBatchsEndCountsOnlyRowsOnDisk) {
  constexpr int kRows = 20;  // well within what the batch keeps in memory: all written at its end
  const std::uint32_t before = kBase;
  const QString copy = dir.filePath(QStringLiteral("COPIA.DBF"));
  bool finished = false;
  int kills = 0;
  for (int at = 1; !finished && at < 50; ++at) {
    SCOPED_TRACE(at);
    for (const QString& f : QDir(dir.path()).entryList({QStringLiteral("COPIA.*")}, QDir::Files))
      QFile::remove(dir.filePath(f));
    for (const char* ext : {".DBF", ".MDX"})
      ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("LOTE") + ext),
                              dir.filePath(QStringLiteral("COPIA") + ext)));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      try {
        StopAtAnyWrite stop(at, ready[1]);
        OpenOptions options{OpenMode::Exclusive};
        options.faults = &stop;
        auto t = Table::open(copy, options);
        Table::Batch batch(*t);
        for (int i = 0; i < kRows; ++i) appendRow(*t, code(9, i), 9);
        stop.armed = true;
        batch.commit();
        t.reset();
      } catch (...) {
        ::_exit(4);
      }
      const char c = 'f';  // finished without reaching the stop
      ::_exit(::write(ready[1], &c, 1) == 1 ? 0 : 3);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the writer failed";
    ::close(ready[0]);
    finished = c == 'f';
    if (!finished) {
      ::kill(pid, SIGKILL);
      ++kills;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);

    const std::uint32_t counted = headerCount(copy);
    ASSERT_TRUE(counted == before || counted == before + kRows) << counted;
    ASSERT_LE(counted, rowsOnDisk(copy)) << "the count reaches past the file's end";
    auto t = Table::open(copy);  // alone with the table: rebuilds an index the kill left stale
    ASSERT_EQ(t->recordCount(), counted);
    for (std::uint32_t n = 1; n <= counted; ++n) {
      const Record r = t->read(n);
      const QString want = n <= before ? code(0, int(n - 1)) : code(9, int(n - before - 1));
      ASSERT_EQ(r.value(kCode).toString(), want) << "record " << n;
    }
    EXPECT_EQ(indexProblem(*t), QString());
    if (finished) {
      EXPECT_EQ(counted, before + kRows);
    }
  }
  EXPECT_TRUE(finished) << "the batch's end never ran to completion";
  EXPECT_GE(kills, 2);  // at the least between the rows and their count
  std::printf("[batch end] killed at each of %d writes\n", kills);
}

}  // namespace
}  // namespace tav::dbf
