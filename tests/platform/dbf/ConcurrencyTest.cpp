// Four processes share one table: each appends 500 rows of its own and, between appends, edits
// rows that all of them update (record lock, update, unlock; retried while another holds it).
// At the end no row is lost or stored twice, no key is duplicated, no record is torn, no
// increment of a shared counter is lost, and the index check passes. Then one writer dies inside
// the table-write lock while another writes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <random>
#include <thread>

#include "dbf/Cursor.h"
#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "ProcesosALaVez.h"

using namespace tav::dbf;

namespace {

enum Field { kCode, kOwner, kSeq, kCounter, kName, kChk };
constexpr int kProcesses = 4, kRowsEach = 500, kShared = 8;

// The table every writer shares: its rows carry a checksum of their own values, and one tag on
// the code (distinct when the test relies on the index refusing a second row of a code).
TableDef sharedTable(bool distinctCodes) {
  TableDef def;
  def.fields = {FieldDef::C("CODE", 10),   FieldDef::N("OWNER", 2), FieldDef::N("SEQ", 6),
                FieldDef::N("COUNTER", 8), FieldDef::C("NAME", 30), FieldDef::N("CHK", 10)};
  TagDef byCode;
  byCode.name = byCode.expression = "CODE";
  byCode.distinct = distinctCodes;
  def.tags = {byCode};
  return def;
}

qint64 checksum(const QString& code, int owner, int seq, int counter, const QString& name) {
  const QByteArray s = QStringLiteral("%1|%2|%3|%4|%5")
                           .arg(code)
                           .arg(owner)
                           .arg(seq)
                           .arg(counter)
                           .arg(name)
                           .toUtf8();
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ std::uint8_t(c)) * 16777619u;
  return h % 1000000000;
}

void fill(Record& r, const QString& code, int owner, int seq, int counter, const QString& name) {
  r.setValue(kCode, code);
  r.setValue(kOwner, owner);
  r.setValue(kSeq, seq);
  r.setValue(kCounter, counter);
  r.setValue(kName, name);
  r.setValue(kChk, checksum(code, owner, seq, counter, name));
}

QString ownCode(int owner, int seq) {
  return QStringLiteral("P%1-%2").arg(owner).arg(seq, 4, 10, QLatin1Char('0'));
}

// Runs `post` until it gets through: Locked (another process holds the record or the table)
// is the only refusal expected here.
template <typename F>
void retrying(F post) {
  for (int attempt = 0;; ++attempt) {
    try {
      post();
      return;
    } catch (const DbfError& e) {
      if (e.kind() != ErrorKind::Locked || attempt > 2000) throw;
      std::this_thread::sleep_for(std::chrono::microseconds(200 + attempt % 7 * 100));
    }
  }
}

[[noreturn]] void worker(const QString& path, int owner) {
  try {
    std::mt19937 gen(owner * 7919);
    auto t = Table::open(path, {OpenMode::Shared});
    for (int seq = 0; seq < kRowsEach; ++seq) {
      Record r = t->blank();
      fill(r, ownCode(owner, seq), owner, seq, 0, QStringLiteral("Fila propia nº %1").arg(seq));
      retrying([&] { t->append(r); });

      const std::uint32_t recno = 1 + gen() % kShared;
      retrying([&] { t->lockRecord(recno); });
      Record s = t->read(recno);
      const int counter = s.value(kCounter).toInt() + 1;
      fill(s, s.value(kCode).toString(), s.value(kOwner).toInt(), s.value(kSeq).toInt(), counter,
           QStringLiteral("Editada por %1 (%2)").arg(owner).arg(seq));
      retrying([&] { t->update(s); });
      t->unlockRecord(recno);
    }
  } catch (const DbfError& e) {
    std::fprintf(stderr, "worker %d: %s\n", owner, qPrintable(e.message()));
    ::_exit(1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "worker %d: %s\n", owner, e.what());
    ::_exit(2);
  }
  ::_exit(0);
}

TEST(ConcurrencyTest, FourWritersLoseNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("SHARED.DBF");
  const TableDef def = sharedTable(true);
  Table::create(path, def);
  {
    auto t = Table::open(path, {OpenMode::Exclusive});
    for (int i = 0; i < kShared; ++i) {
      Record r = t->blank();
      fill(r, QStringLiteral("SHARED-%1").arg(i), 0, i, 0, QStringLiteral("Común"));
      t->append(r);
    }
  }

  QVector<pid_t> pids;
  for (int owner = 1; owner <= kProcesses; ++owner) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) worker(path, owner);
    pids << pid;
  }
  for (pid_t pid : pids) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "worker failed, status " << status;
  }

  auto t = Table::open(path, {OpenMode::Shared});
  ASSERT_EQ(t->recordCount(), std::uint32_t(kShared + kProcesses * kRowsEach));
  QSet<QString> codes;
  qint64 increments = 0;
  for (std::uint32_t recno = 1; recno <= t->recordCount(); ++recno) {
    const Record r = t->read(recno);
    const QString code = r.value(kCode).toString();
    const int owner = r.value(kOwner).toInt(), seq = r.value(kSeq).toInt(),
              counter = r.value(kCounter).toInt();
    ASSERT_EQ(r.value(kChk).toLongLong(),
              checksum(code, owner, seq, counter, r.value(kName).toString()))
        << "torn record " << recno;
    ASSERT_FALSE(codes.contains(code)) << "row " << code.toStdString() << " stored twice";
    codes << code;
    if (owner == 0) {
      increments += counter;
    } else {
      EXPECT_EQ(code, ownCode(owner, seq));
    }
  }
  for (int owner = 1; owner <= kProcesses; ++owner)
    for (int seq = 0; seq < kRowsEach; ++seq)
      ASSERT_TRUE(codes.contains(ownCode(owner, seq)))
          << "row lost: " << ownCode(owner, seq).toStdString();
  EXPECT_EQ(increments, kProcesses * kRowsEach) << "an edit of a shared row was lost";

  // The tag holds each row once (order and keys are the check's business).
  Cursor byCodeCursor(*t, "CODE");
  QSet<QString> walked;
  for (bool ok = byCodeCursor.first(); ok; ok = byCodeCursor.next()) {
    const QString code = byCodeCursor.record().value(kCode).toString();
    EXPECT_FALSE(walked.contains(code)) << "key twice in the tag: " << code.toStdString();
    walked << code;
  }
  EXPECT_EQ(walked, codes);
  const QString problem = t->index()->check(
      t->recordCount(), [&t](std::uint32_t recno) { return t->read(recno).raw(); });
  EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

}  // namespace

namespace {

// Stops the process inside its first index node write: the record and its count are in the
// table by then, the index has not got its key yet. Tells the parent through `ready`, then waits
// to be killed.
class StopInsideTheLock : public io::FaultInjector {
 public:
  explicit StopInsideTheLock(int ready) : ready_(ready) {}
  io::Fault beforeWrite(io::WriteCall call, const QString& path, qint64 offset, qint64) override {
    if (armed_ && call == io::WriteCall::Write && path.endsWith(QLatin1String(".MDX")) &&
        offset >= 2048) {
      const char c = 'x';
      if (::write(ready_, &c, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    return {};
  }
  bool armed_ = false;

 private:
  int ready_;
};

Record row(Table& t, const QString& code) {
  Record r = t.blank();
  fill(r, code, 9, 0, 0, QStringLiteral("Fila"));
  return r;
}

}  // namespace

// One writer is killed inside the table-write lock while another keeps writing: the survivor
// finds the stale mark, keeps it and reports it instead of writing into an index that lacks a
// row, and the next open reports the index stale. The row the dead writer stored is not lost.
TEST(ConcurrencyTest, AWriterKilledInsideTheLockLeavesTheIndexReportedStale) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("SHARED.DBF");
  const TableDef def = sharedTable(false);
  Table::create(path, def);

  auto survivor = Table::open(path, {OpenMode::Shared});
  Record first = row(*survivor, "ANTES-1");
  survivor->append(first);

  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipeFds[0]);
    try {
      StopInsideTheLock stop(pipeFds[1]);
      OpenOptions options;
      options.faults = &stop;
      auto t = Table::open(path, options);
      Record a = row(*t, "VIVO-1");
      t->append(a);
      stop.armed_ = true;
      Record b = row(*t, "MUERTO");
      t->append(b);
    } catch (...) {
    }
    ::_exit(4);  // not reached when the stop works
  }
  ::close(pipeFds[1]);
  char c = 0;
  ASSERT_EQ(::read(pipeFds[0], &c, 1), 1) << "the other writer never reached its index write";
  ::close(pipeFds[0]);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  // The survivor writes on: refused, the mark kept, whatever it tries.
  for (int i = 0; i < 3; ++i) {
    Record later = row(*survivor, QStringLiteral("DESPUES-%1").arg(i));
    try {
      survivor->append(later);
      FAIL() << "a write went into an index that lacks a row";
    } catch (const DbfError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::StaleIndex) << e.message().toStdString();
    }
  }
  Record edited = survivor->read(1);
  edited.setValue(kName, QStringLiteral("Editada"));
  EXPECT_THROW(survivor->update(edited), DbfError);
  const QString name = survivor->name();

  // While the survivor has it open, nobody else may rebuild it: a reader is told it is stale,
  // and so is another writer, with when the rebuild will come.
  for (const OpenMode mode : {OpenMode::ReadOnly, OpenMode::Shared}) {
    try {
      Table::open(path, {mode});
      FAIL() << "the next open did not report the stale index";
    } catch (const DbfError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::StaleIndex);
    }
  }
  // Alone with the table, the next writer rebuilds it, says so, and writes on.
  survivor.reset();
  QStringList notices;
  Table::setIndexRepairedNotice([&](const QString& t) { notices << t; });
  auto next = Table::open(path, {OpenMode::Shared});
  Table::setIndexRepairedNotice({});
  EXPECT_EQ(notices, QStringList{name});
  ASSERT_EQ(next->recordCount(), 3u);
  EXPECT_EQ(next->read(3).value(kCode).toString(), QStringLiteral("MUERTO"));
  Record after = row(*next, "DESPUES");
  next->append(after);
  EXPECT_EQ(next->index()->check(next->recordCount(),
                                 [&](std::uint32_t n) { return next->read(n).raw(); }),
            QString());
}

namespace {

// Appends rows of `owner` (codes in increasing order) until the index file grows: the row that
// splits a node. Returns that row's code.
QString appendUntilTheIndexGrows(Table& t, int owner, int& seq) {
  const QString mdx = t.path().left(t.path().size() - 4) + QStringLiteral(".MDX");
  const qint64 before = QFileInfo(mdx).size();
  for (int guard = 0; guard < 10000; ++guard) {
    Record r = t.blank();
    const QString code = ownCode(owner, seq);
    fill(r, code, owner, seq++, 0, QStringLiteral("Fila"));
    t.append(r);
    if (QFileInfo(mdx).size() != before) return code;
  }
  ADD_FAILURE() << "the index never grew";
  return {};
}

// At the first read of a tag header of the index by the open it is given to, runs `write` in
// another thread (an open of its own, as another workstation's) and gives it a moment: a write
// not kept out by a lock is done by then.
class WriterBetweenReads : public io::FaultInjector {
 public:
  explicit WriterBetweenReads(std::function<void()> write) : write_(std::move(write)) {}
  io::Fault beforeWrite(io::WriteCall, const QString&, qint64, qint64) override { return {}; }
  void beforeRead(const QString& path, qint64 offset, qint64) override {
    if (started_ || !path.endsWith(QLatin1String(".MDX")) || offset < 2048) return;
    started_ = true;
    writer_ = std::async(std::launch::async, write_);
    writer_.wait_for(std::chrono::milliseconds(500));
  }
  bool started() const { return started_; }
  void join() { writer_.get(); }

 private:
  std::function<void()> write_;
  bool started_ = false;
  std::future<void> writer_;
};

}  // namespace

// A table opened while another workstation splits the root of its tag: the open reads the
// index header, then the tag header, and the writer's split falls in between. The open must
// wait for the writer (whose table-write lock covers the index) rather than find the new root
// past the page count it read and call the index damaged.
TEST(ConcurrencyTest, AnOpenWaitsForAWriterInsteadOfReadingItsChangeHalfMade) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("SHARED.DBF");
  Table::create(path, sharedTable(true));
  auto writer = Table::open(path, {OpenMode::Shared});
  int seq = 0;
  WriterBetweenReads between([&] { appendUntilTheIndexGrows(*writer, 1, seq); });
  OpenOptions options;
  options.faults = &between;
  std::unique_ptr<Table> reader;
  try {
    reader = Table::open(path, options);
  } catch (const DbfError& e) {
    ADD_FAILURE() << e.message().toStdString();
  }
  ASSERT_TRUE(between.started());
  between.join();
  ASSERT_TRUE(reader);
  // It sees the writer's rows once the writer is done, through the new root.
  Cursor byCode(*reader, "CODE");
  EXPECT_TRUE(byCode.findKey(ownCode(1, seq - 1)));
  EXPECT_EQ(byCode.recno(), std::uint32_t(seq));
  EXPECT_EQ(reader->index()->check(reader->recordCount(),
                                   [&](std::uint32_t n) { return reader->read(n).raw(); }),
            QString());
}

// A shared handle keeps the index header it read between operations and trusts the table's
// change counter to tell it of a change. Here another handle splits a leaf and the counter is
// put back by hand, so that the change goes untold: the reader then reads a node that points
// past the page count it kept, a torn read. It must read everything again under the lock and
// find the key; damage still there when everything is read again is reported as damage.
TEST(ConcurrencyTest, IndexDamageIsReportedOnlyWhenFoundAgainUnderTheLock) {
  struct Case {
    const char* what;
    bool damaged;
  };
  for (const Case& c : {Case{"a change the counter did not tell", false},
                        Case{"a root whose key count is impossible", true}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("SHARED.DBF");
    Table::create(path, sharedTable(true));
    auto writer = Table::open(path, {OpenMode::Shared});
    int seq = 0;
    appendUntilTheIndexGrows(*writer, 1, seq);  // two levels from here on
    auto reader = Table::open(path, {OpenMode::Shared});
    QFile dbf(path);
    ASSERT_TRUE(dbf.open(QIODevice::ReadWrite));
    dbf.seek(24);
    const QByteArray counter = dbf.read(4);
    const QString last = appendUntilTheIndexGrows(*writer, 1, seq);  // a new leaf past the count
    dbf.seek(24);
    dbf.write(counter);
    dbf.close();
    if (c.damaged) {
      QFile mdx(dir.filePath("SHARED.MDX"));
      ASSERT_TRUE(mdx.open(QIODevice::ReadWrite));
      mdx.seek(544);  // the first tag's entry: the page of its header, whose first word is the root
      const QByteArray tagPage = mdx.read(4);
      mdx.seek(qint64(qFromLittleEndian<quint32>(tagPage.constData())) * 512);
      const QByteArray root = mdx.read(4);
      mdx.seek(qint64(qFromLittleEndian<quint32>(root.constData())) * 512);
      mdx.write(QByteArray("\xff\xff\x00\x00", 4));
    }
    Cursor byCode(*reader, "CODE");
    try {
      EXPECT_TRUE(byCode.findKey(last));
      EXPECT_EQ(byCode.recno(), std::uint32_t(seq));
      EXPECT_FALSE(c.damaged) << "damage not reported";
    } catch (const DbfError& e) {
      EXPECT_TRUE(c.damaged) << e.message().toStdString();
      EXPECT_EQ(e.kind(), ErrorKind::Corrupt) << e.message().toStdString();
    }
  }
}

// Two workstations enrolling at once, as the pupils' form does: each save opens the table, adds
// a row under a distinct number and other tags, and closes it. Every open meets the other's
// writes at any point of them; none may find the index damaged, and no row or key is lost.
TEST(ConcurrencyTest, TwoProcessesOpeningAndAppendingAtOnceLoseNoRowAndNoKey) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("ALUMNOS.DBF");
  TableDef def;
  def.fields = {FieldDef::C("EXPED", 6), FieldDef::C("CURSO", 4), FieldDef::C("NOMBRE", 30),
                FieldDef::C("DNI", 9)};
  auto tag = [](const char* name, const char* expression, bool distinct) {
    TagDef t;
    t.name = name;
    t.expression = expression;
    t.distinct = distinct;
    return t;
  };
  def.tags = {tag("EXPED", "EXPED", true), tag("NOMBRE", "NOMBRE", false),
              tag("CURSO", "CURSO+NOMBRE", false), tag("DNI", "DNI", false)};
  Table::create(path, def);
  constexpr int kEach = 150;
  auto number = [](int station, int i) { return QString::number(station * 1000 + i + 1); };
  EXPECT_TRUE(tavtest::EnProcesosALaVez(2, [&](int station) {
    try {
      for (int i = 0; i < kEach; ++i) {
        auto t = Table::open(path, {OpenMode::Shared});
        Record r = t->blank();
        r.setValue("EXPED", number(station, i));
        r.setValue("CURSO", QStringLiteral("1E%1").arg(i % 3));
        r.setValue("NOMBRE", QStringLiteral("Alumno %1-%2").arg(station).arg(kEach - i));
        r.setValue("DNI", QStringLiteral("%1%2").arg(station).arg(i, 8, 10, QLatin1Char('0')));
        retrying([&] { t->append(r); });
      }
    } catch (const DbfError& e) {
      std::fprintf(stderr, "station %d: %s\n", station, qPrintable(e.message()));
      return 1;
    }
    return 0;
  }));
  auto t = Table::open(path, {OpenMode::ReadOnly});
  ASSERT_EQ(t->recordCount(), std::uint32_t(2 * kEach));
  for (const char* tagName : {"EXPED", "NOMBRE", "CURSO", "DNI"}) {
    Cursor c(*t, tagName);
    QSet<QString> numbers;
    for (bool ok = c.first(); ok; ok = c.next()) numbers << c.record().value("EXPED").toString();
    EXPECT_EQ(numbers.size(), 2 * kEach) << tagName;
  }
  EXPECT_EQ(t->index()->check(t->recordCount(), [&](std::uint32_t n) { return t->read(n).raw(); }),
            QString());
}
