// A writer killed with SIGKILL at random moments, 200 times, over one table with a distinct tag
// and a memo field, with the table open shared and then exclusively (where index pages and the
// file's length are written back late). After every kill: the table opens (or reports a stale
// index that the rebuild clears), every post the writer saw return is there with its content and
// its memo, the header count never runs ahead of the records, and the index check passes. No
// record is torn: every byte of every record, delete flag and memo pointer included, is what it
// was before the round or what the posts of the round (and the one in flight) made of it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <random>

#include "dbf/Cursor.h"
#include "dbf/DbfRecordCodec.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

using namespace tav::dbf;

namespace {

enum Field { kId, kCode, kName, kVer, kChk, kNotes, kWide1, kWide2, kWide3 };

QString code(int id) { return QStringLiteral("C%1").arg(id, 7, 10, QLatin1Char('0')); }
QString name(int id, int ver) { return QStringLiteral("Nombre %1 versión %2 ñ").arg(id).arg(ver); }
// Long enough now and then to take several memo blocks.
QString notes(int id, int ver) {
  return QStringLiteral("id=%1 ver=%2 ").arg(id).arg(ver) +
         QString(((id * 7 + ver * 13) % 300) * 4, u'á');
}
qint64 checksum(int id, const QString& code, const QString& name, int ver) {
  const QByteArray s = QStringLiteral("%1|%2|%3|%4").arg(id).arg(code, name).arg(ver).toUtf8();
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ std::uint8_t(c)) * 16777619u;
  return h % 1000000000;
}

TableDef crashTable() {
  TableDef def;
  def.fields = {FieldDef::N("ID", 8),  FieldDef::C("CODE", 8), FieldDef::C("NAME", 40),
                FieldDef::N("VER", 6), FieldDef::N("CHK", 10), FieldDef::M("NOTES"),
                // Wide records (about 850 bytes), so that one rewrite in five crosses a page.
                FieldDef::C("WIDE1", 250), FieldDef::C("WIDE2", 250), FieldDef::C("WIDE3", 250)};
  TagDef byCode;
  byCode.name = byCode.expression = "CODE";
  byCode.distinct = true;
  TagDef byName;
  byName.name = byName.expression = "NAME";
  def.tags = {byCode, byName};
  return def;
}

// Every field but the memo.
void fillFields(Record& r, int id, int ver) {
  r.setValue(kId, id);
  r.setValue(kCode, code(id));
  r.setValue(kName, name(id, ver));
  r.setValue(kVer, ver);
  r.setValue(kChk, checksum(id, code(id), name(id, ver), ver));
  for (int f : {kWide1, kWide2, kWide3})
    r.setValue(f, QString(250, QLatin1Char('a' + (id + ver + f) % 26)));
}

void fill(Record& r, int id, int ver) {
  fillFields(r, id, ver);
  r.setValue(kNotes, notes(id, ver));
}

// What the writer tells the parent: an intent before each post and a confirmation after it.
struct Message {
  char op;    // 'A'ppend, 'E'dit, 'D'elete, 'X' failure
  char done;  // 0 = about to post, 1 = the post returned
  std::int32_t id, ver;
  std::uint32_t recno;
};

struct Row {
  std::uint32_t recno = 0;
  int ver = 0;
  bool deleted = false;
  QByteArray image;  // the whole record as the last check found it (empty: appended since)
};

// The first block a memo written from now on can take: the memo file's next free block, or its
// end if that comes first.
std::uint32_t nextMemoBlock(const QString& dbt) {
  QFile f(dbt);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray h = f.read(4);
  std::uint32_t next = 0;
  for (int i = 3; i >= 0; --i) next = (next << 8) | std::uint8_t(h[i]);
  return std::min<std::uint32_t>(next, std::uint32_t(f.size() / 512));
}

// Whether `raw`, the record of row `id` found after a round, is the image `before` (the row's
// record before the round, or a blank one) made into version `ver` with the delete flag
// `deleted`: every byte as that, and a memo pointer that, when the version changed, leads to a
// memo written in this round (at or past `freshBlock`) holding the version's notes.
QString differsFrom(const Table& t, const QByteArray& before, const QByteArray& raw, int id,
                    int ver, bool deleted, std::uint32_t freshBlock) {
  Record expected = t.recordFromRaw(1, before.constData());
  const FieldDef& memo = t.fields()[kNotes];
  const bool edited = expected.value(kVer).toInt() != ver;
  fillFields(expected, id, ver);
  QByteArray image = expected.raw();
  image[0] = deleted ? '*' : ' ';
  if (edited) {
    std::memcpy(image.data() + memo.offset, raw.constData() + memo.offset, memo.length);
    const std::uint32_t block = codec::memoBlock(memo, raw.constData() + memo.offset);
    if (block < freshBlock) return QStringLiteral("memo pointer %1 is not a new memo").arg(block);
    if (t.recordFromRaw(1, raw.constData()).value(kNotes).toString() != notes(id, ver))
      return QStringLiteral("memo at %1 is not the notes of version %2").arg(block).arg(ver);
  }
  if (raw != image)
    return QStringLiteral("found «%1», expected «%2»")
        .arg(QString::fromLatin1(raw.toPercentEncoding(" ")),
             QString::fromLatin1(image.toPercentEncoding(" ")));
  return {};
}

void send(int fd, const Message& m) {
  if (::write(fd, &m, sizeof m) != sizeof m) ::_exit(4);
}

// The child: posts until it is killed. `rows` is its copy of what the parent knows.
[[noreturn]] void writer(const QString& path, OpenMode mode, QMap<int, Row> rows, int fd,
                         unsigned seed) {
  std::mt19937 gen(seed);
  int nextId = rows.isEmpty() ? 1 : rows.lastKey() + 1;
  try {
    auto t = Table::open(path, {mode});
    for (;;) {
      QList<int> live;
      for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (!it->deleted) live << it.key();
      const unsigned dice = gen() % 100;
      if (live.size() < 5 || dice < 50) {
        const int id = nextId++;
        send(fd, {'A', 0, id, 1, 0});
        Record r = t->blank();
        fill(r, id, 1);
        const std::uint32_t recno = t->append(r);
        send(fd, {'A', 1, id, 1, recno});
        rows[id] = {recno, 1, false, {}};
      } else {
        const int id = live[gen() % live.size()];
        Row& row = rows[id];
        if (dice < 88) {
          send(fd, {'E', 0, id, row.ver + 1, row.recno});
          t->lockRecord(row.recno);
          Record r = t->read(row.recno);
          fill(r, id, row.ver + 1);
          t->update(r);
          t->unlockRecord(row.recno);
          send(fd, {'E', 1, id, ++row.ver, row.recno});
        } else {
          send(fd, {'D', 0, id, row.ver, row.recno});
          t->setDeleted(row.recno, true);
          send(fd, {'D', 1, id, row.ver, row.recno});
          row.deleted = true;
        }
      }
    }
  } catch (const DbfError& e) {
    std::fprintf(stderr, "writer: %s\n", qPrintable(e.message()));
    send(fd, {'X', 0, 0, 0, 0});
  }
  ::_exit(3);
}

QString notesOf(const Table& t, std::uint32_t recno) {
  return t.read(recno).value(kNotes).toString();
}

struct HeaderFacts {
  std::uint32_t count = 0, complete = 0;
};

HeaderFacts headerFacts(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray h = f.read(12);
  auto le = [&](int at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(h[at + i]);
    return v;
  };
  const std::uint32_t headerLength = le(8, 2), recordLength = le(10, 2);
  return {le(4, 4), std::uint32_t((f.size() - headerLength) / recordLength)};
}

// Opens the table exclusively the way the program does after a crash: a stale index is rebuilt
// by dropping it and adding every tag again.
std::unique_ptr<Table> openAfterCrash(const QString& path, int* rebuilds) {
  try {
    return Table::open(path, {OpenMode::Exclusive});
  } catch (const DbfError& e) {
    if (e.kind() != ErrorKind::StaleIndex) throw;
  }
  ++*rebuilds;
  {
    auto t = Table::open(path, {OpenMode::Exclusive, true});
    t->dropIndex();
    for (const TagDef& tag : crashTable().tags) t->addTag(tag);
  }
  return Table::open(path, {OpenMode::Exclusive});
}

void killWriterRepeatedly(OpenMode mode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("CRASH.DBF");
  Table::create(path, crashTable());

  QMap<int, Row> rows;  // what the writer confirmed, and the parent then verified
  std::mt19937 gen(12345);
  int rebuilds = 0, appendsSeen = 0, killedInFlight = 0;
  QElapsedTimer clock;
  clock.start();
  // Kills until enough of them have caught a post in flight (the window the test is about);
  // TAV_LONG_TESTS asks for many more.
  const bool longRun = qEnvironmentVariableIsSet("TAV_LONG_TESTS");
  const int minKills = longRun ? 200 : 40, maxKills = longRun ? 1000 : 600;
  const int inFlightWanted = longRun ? 100 : 20;
  int kills = 0;
  for (int round = 0; round < maxKills && (round < minKills || killedInFlight < inFlightWanted);
       ++round) {
    ++kills;
    const std::uint32_t freshBlock = nextMemoBlock(dir.filePath("CRASH.DBT"));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      writer(path, mode, rows, fds[1], gen());
    }
    ::close(fds[1]);
    // The kill falls within 20 ms of the writer's first post, not of its start: on a loaded
    // machine the start alone can take longer.
    QVector<Message> messages(1);
    const bool started = ::read(fds[0], messages.data(), sizeof(Message)) == sizeof(Message);
    ::usleep(gen() % 20001);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "round " << round << ": the writer stopped by itself, status " << status;

    // What the writer confirmed, and the one post it may have had in flight.
    Message next{}, pending{};
    bool inFlight = false;
    QSet<int> posted;  // rows the writer changed in this round
    ASSERT_TRUE(started) << "round " << round << ": the writer never posted";
    while (::read(fds[0], &next, sizeof next) == sizeof next) messages.append(next);
    for (const Message& m : messages) {
      ASSERT_NE(m.op, 'X') << "round " << round << ": the writer failed (see its message above)";
      if (!m.done) {
        pending = m;
        inFlight = true;
        continue;
      }
      inFlight = false;
      posted.insert(m.id);
      if (m.op == 'A') rows[m.id] = {m.recno, m.ver, false, {}}, ++appendsSeen;
      if (m.op == 'E') rows[m.id].ver = m.ver;
      if (m.op == 'D') rows[m.id].deleted = true;
    }
    ::close(fds[0]);
    killedInFlight += inFlight;

    SCOPED_TRACE(QStringLiteral("round %1, in flight: %2 %3")
                     .arg(round)
                     .arg(inFlight ? pending.op : '-')
                     .arg(pending.id)
                     .toStdString());
    const HeaderFacts facts = headerFacts(path);
    ASSERT_LE(facts.count, facts.complete) << "the header counts a record that was never written";

    auto t = openAfterCrash(path, &rebuilds);
    ASSERT_EQ(t->recordCount(), facts.count);

    // Every record is whole, and no id appears twice.
    QMap<int, std::uint32_t> found;
    for (std::uint32_t recno = 1; recno <= t->recordCount(); ++recno) {
      const Record r = t->read(recno);
      const int id = r.value(kId).toInt();
      const int ver = r.value(kVer).toInt();
      ASSERT_EQ(r.value(kChk).toLongLong(),
                checksum(id, r.value(kCode).toString(), r.value(kName).toString(), ver))
          << "torn record " << recno;
      ASSERT_FALSE(found.contains(id)) << "id " << id << " stored twice";
      found[id] = recno;
    }
    // Rows appended only in flight: the append is all there or not at all.
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
      if (rows.contains(it.key())) continue;
      ASSERT_TRUE(inFlight && pending.op == 'A' && pending.id == it.key())
          << "unknown row " << it.key();
      rows[it.key()] = {it.value(), 1, false, {}};
    }
    // Every confirmed post is there, whole, with its memo; the post in flight is all there or
    // not at all.
    const QByteArray blank = t->blank().raw();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
      const int id = it.key();
      Row& row = it.value();
      ASSERT_TRUE(found.contains(id)) << "posted row " << id << " lost";
      ASSERT_EQ(found[id], row.recno);
      const QByteArray raw = t->read(row.recno).raw();
      const QByteArray before = row.image.isEmpty() ? blank : row.image;
      const bool mayChange = inFlight && pending.id == id;
      QString problem;
      if (row.image.isEmpty() || posted.contains(id) || raw != before)
        problem = differsFrom(*t, before, raw, id, row.ver, row.deleted, freshBlock);
      if (!problem.isEmpty() && mayChange) {
        const bool deleting = pending.op == 'D';
        const QString asPending =
            differsFrom(*t, before, raw, id, pending.ver, deleting || row.deleted, freshBlock);
        if (asPending.isEmpty()) {
          problem.clear();
          row.ver = pending.ver;
          row.deleted = deleting || row.deleted;
        }
      }
      ASSERT_TRUE(problem.isEmpty()) << "row " << id << ": " << problem.toStdString();
      ASSERT_EQ(notesOf(*t, row.recno), notes(id, row.ver)) << "memo of row " << id;
      row.image = raw;
    }
    // The index agrees with the table.
    ASSERT_NE(t->index(), nullptr);
    const QString problem = t->index()->check(
        t->recordCount(), [&t](std::uint32_t recno) { return t->read(recno).raw(); });
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    if (round % 20 == 19) {
      Cursor byCode(*t, "CODE");
      for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (it->deleted) continue;
        ASSERT_TRUE(byCode.findKey(code(it.key()))) << "key of row " << it.key();
        ASSERT_EQ(byCode.recno(), it->recno);
      }
    }
  }
  // The kills fall at random within 20 ms of the start; on a loaded machine the writer may spend
  // most of that starting up, so only a run where it barely wrote at all proves nothing.
  EXPECT_GT(appendsSeen, kills / 4) << "the writer hardly got to post anything";
  EXPECT_GE(killedInFlight, inFlightWanted);
  std::printf(
      "[crash] %s: %d kills (%d with a post in flight), %d rows, %d index rebuilds, %.1f s\n",
      mode == OpenMode::Exclusive ? "exclusive" : "shared", kills, killedInFlight,
      int(rows.size()), rebuilds, clock.elapsed() / 1000.0);
}

TEST(CrashTest, KilledWriterLosesNoPostedRow) { killWriterRepeatedly(OpenMode::Shared); }

// Opened exclusively the index is written back at the close, so nearly every kill leaves it
// stale; the rows and their count must be in the file all the same.
TEST(CrashTest, KilledExclusiveWriterLosesNoPostedRow) {
  killWriterRepeatedly(OpenMode::Exclusive);
}

}  // namespace
