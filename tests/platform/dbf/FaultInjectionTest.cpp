// Every write call of append, update, delete, an exclusive batch and pack, failed in turn through the I/O layer: the
// call must report the failure in Spanish, and afterwards the table must open (a stale index is
// reported and then rebuilt), hold every row it held before with its memo, count no row that is
// not whole, and pass the index checker.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <functional>

#include "dbf/DbfIo.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"

using namespace tav::dbf;

namespace {

enum Field { kId, kCode, kName, kVer, kNotes };

QString code(int id) { return QStringLiteral("C%1").arg(id, 5, 10, QLatin1Char('0')); }
QString name(int id, int ver) {
  return QStringLiteral("Alumno %1 versión %2 ñ").arg(id, 4, 10, QLatin1Char('0')).arg(ver);
}
// A memo on every third row (the written ones among them), of one to five blocks: enough to follow
// every memo write, few enough that pack's steps stay few.
QString notes(int id, int ver) {
  if (id % 3 != 0) return {};
  return QStringLiteral("id=%1 ver=%2 ").arg(id).arg(ver) + QString((id % 5) * 200, u'á');
}

TableDef definition() {
  TagDef byCode{QStringLiteral("CODE"), QStringLiteral("CODE"), {}, false, true, false};
  TagDef byName{QStringLiteral("NAME"), QStringLiteral("NAME"), {}, false, false, false};
  return {{FieldDef::N("ID", 6), FieldDef::C("CODE", 6), FieldDef::C("NAME", 30),
           FieldDef::N("VER", 4), FieldDef::M("NOTES")},
          {byCode, byName},
          0,
          0x59};
}

void fill(Record& r, int id, int ver) {
  r.setValue(kId, id);
  r.setValue(kCode, code(id));
  r.setValue(kName, name(id, ver));
  r.setValue(kVer, ver);
  r.setValue(kNotes, notes(id, ver));
}

// Counts the write calls, and fails the one numbered `failAt` (1-based; 0 fails none).
class Faults : public io::FaultInjector {
 public:
  int failAt = 0;
  int error = ENOSPC;
  // The calls after it that need disk space fail too, as on a disk that stays full; renaming,
  // removing and shortening a file need none.
  bool sticky = false;
  // A short write: the failed write gets part of its bytes in first. Only a write that grows the
  // file is cut so: overwriting blocks the file has needs no space, and fails whole or not at all.
  enum class Cut { Nothing, Half, AllButOne } cut = Cut::Nothing;
  int calls = 0;
  QStringList trace;

  io::Fault beforeWrite(io::WriteCall call, const QString& path, qint64 offset,
                        qint64 size) override {
    ++calls;
    trace << QStringLiteral("%1 %2 %3")
                 .arg(QLatin1String(kCallNames[int(call)]), QDir(path).dirName())
                 .arg(size);
    if (failAt == 0 || calls < failAt) return {};
    if (calls > failAt &&
        !(sticky && call != io::WriteCall::Rename && call != io::WriteCall::Truncate &&
          call != io::WriteCall::Remove))
      return {};
    if (calls > failAt || call != io::WriteCall::Write || offset + size <= QFileInfo(path).size())
      return {error, 0};
    return {error, cut == Cut::Half ? size / 2 : cut == Cut::AllButOne ? size - 1 : 0};
  }

 private:
  static constexpr const char* kCallNames[] = {"create", "write",  "truncate", "allocate",
                                               "sync",   "rename", "remove"};
};

struct Row {
  int ver = 1;
  bool deleted = false;
};
using Rows = QMap<int, Row>;  // by id

// 56 rows: two full leaves under NAME (the bulk build fills them), so that the new row, whose
// name sorts last, splits one. Every seventh row is deleted, so that pack has something to drop.
constexpr int kRows = 56;
Rows makeBaseline(const QString& path) {
  Table::create(path, definition());
  auto t = Table::open(path, {OpenMode::Exclusive});
  Rows rows;
  for (int id = 1; id <= kRows; ++id) {
    Record r = t->blank();
    fill(r, id, 1);
    t->append(r);
    rows[id] = {};
  }
  t->dropIndex();  // rebuilt in bulk: full leaves
  for (const TagDef& tag : definition().tags) t->addTag(tag);
  for (int id = 7; id <= kRows; id += 7) {
    t->setDeleted(std::uint32_t(id), true);
    rows[id].deleted = true;
  }
  return rows;
}

struct Operation {
  const char* name;
  OpenMode mode;
  // Runs the operation; returns the ids it may have changed and how (an append: the new id).
  std::function<void(Table&)> run;
  int touchedId;     // the row the operation writes (0: none in particular)
  Row touchedAfter;  // that row once the operation is complete
};

const Operation kOperations[] = {
    {"append",
     OpenMode::Shared,
     [](Table& t) {
       Record r = t.blank();
       fill(r, kRows + 1, 1);
       t.append(r);
     },
     kRows + 1,
     {1, false}},
    {"update",
     OpenMode::Shared,
     [](Table& t) {
       t.lockRecord(30);
       Record r = t.read(30);
       fill(r, 30, 2);
       t.update(r);
       t.unlockRecord(30);
     },
     30,
     {2, false}},
    {"delete", OpenMode::Shared, [](Table& t) { t.setDeleted(31, true); }, 31, {1, true}},
    {"append",
     OpenMode::Exclusive,
     [](Table& t) {
       Record r = t.blank();
       fill(r, kRows + 1, 1);
       t.append(r);
     },
     kRows + 1,
     {1, false}},
    {"update",
     OpenMode::Exclusive,
     [](Table& t) {
       Record r = t.read(30);
       fill(r, 30, 2);
       t.update(r);
     },
     30,
     {2, false}},
    {"delete", OpenMode::Exclusive, [](Table& t) { t.setDeleted(31, true); }, 31, {1, true}},
    // An exclusive batch keeps its row in memory and writes it, and its count, at its end.
    {"batch append",
     OpenMode::Exclusive,
     [](Table& t) {
       Table::Batch batch(t);
       Record r = t.blank();
       fill(r, kRows + 1, 1);
       t.append(r);
       batch.commit();
     },
     kRows + 1,
     {1, false}},
    {"pack", OpenMode::Exclusive, [](Table& t) { t.pack(); }, 0, {}},
};

struct Variant {
  const char* name;
  int error;
  bool sticky;
  Faults::Cut cut;
  const char* message;  // how the text starts
};
const Variant kVariants[] = {
    {"disk full", ENOSPC, true, Faults::Cut::Nothing, "No queda espacio en el disco al escribir «"},
    {"disk full, half written", ENOSPC, true, Faults::Cut::Half,
     "No queda espacio en el disco al escribir «"},
    {"disk full, one byte short", ENOSPC, true, Faults::Cut::AllButOne,
     "No queda espacio en el disco al escribir «"},
    {"device error once", EIO, false, Faults::Cut::Nothing, "Error de entrada/salida al "},
};

void copyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QString& f : QDir(from).entryList(QDir::Files)) {
    QFile::remove(to + QLatin1Char('/') + f);
    ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f));
  }
}

// The count as the header holds it, and the whole records the file holds after the header.
std::uint32_t headerCount(const QString& path) {
  QFile f(path);
  const QByteArray h = f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
  return h.size() == 8 ? qFromLittleEndian<quint32>(h.constData() + 4) : 0;
}
std::uint32_t rowsOnDisk(const QString& path) {
  QFile f(path);
  const QByteArray h = f.open(QIODevice::ReadOnly) ? f.read(12) : QByteArray();
  if (h.size() < 12) return 0;
  const qint64 header = qFromLittleEndian<quint16>(h.constData() + 8);
  const qint64 length = qFromLittleEndian<quint16>(h.constData() + 10);
  return length > 0 ? std::uint32_t(std::max<qint64>(0, f.size() - header) / length) : 0;
}

// Opens the table after the failure; a stale index is rebuilt as the program's index
// maintenance does it (open without the index, drop it, add every tag).
std::unique_ptr<Table> reopen(const QString& path, bool* rebuilt) {
  *rebuilt = false;
  try {
    return Table::open(path, {OpenMode::Shared});
  } catch (const DbfError& e) {
    if (e.kind() != ErrorKind::StaleIndex) throw;
  }
  *rebuilt = true;
  {
    auto t = Table::open(path, {OpenMode::Exclusive, true});
    t->dropIndex();
    for (const TagDef& tag : definition().tags) t->addTag(tag);
  }
  return Table::open(path, {OpenMode::Shared});
}

}  // namespace

TEST(FaultInjection, AFailedWriteAtEveryStepIsReportedAndLosesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString base = dir.filePath(QStringLiteral("base"));
  QDir().mkpath(base);
  const Rows before = makeBaseline(base + QStringLiteral("/ALUMNOS.DBF"));

  for (const Operation& op : kOperations) {
    const char* mode = op.mode == OpenMode::Shared ? "shared" : "exclusive";
    // The write calls the operation makes when nothing fails (the close included: an exclusive
    // open writes back then).
    const QString counted = dir.filePath(QStringLiteral("counted"));
    copyFolder(base, counted);
    Faults counter;
    {
      OpenOptions options{op.mode};
      options.faults = &counter;
      auto t = Table::open(counted + QStringLiteral("/ALUMNOS.DBF"), options);
      op.run(*t);
      t->flush();
    }
    const int steps = counter.calls;
    ASSERT_GT(steps, 1) << op.name;
    QSet<int> staleSteps;  // failed writes after which the index was reported stale

    for (const Variant& v : kVariants) {
      for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(QStringLiteral("%1 (%2), %3, write %4 of %5 [%6]")
                         .arg(QLatin1String(op.name), QLatin1String(mode), QLatin1String(v.name))
                         .arg(step)
                         .arg(steps)
                         .arg(counter.trace.value(step - 1))
                         .toStdString());
        const QString work = dir.filePath(QStringLiteral("work"));
        QDir(work).removeRecursively();
        copyFolder(base, work);
        const QString path = work + QStringLiteral("/ALUMNOS.DBF");

        Faults faults;
        faults.failAt = step;
        faults.error = v.error;
        faults.sticky = v.sticky;
        faults.cut = v.cut;
        QString reported;
        try {
          OpenOptions options{op.mode};
          options.faults = &faults;
          auto t = Table::open(path, options);
          op.run(*t);
          t->flush();  // an exclusive open's pending writes, as the close would make them
        } catch (const DbfError& e) {
          reported = e.message();
          EXPECT_EQ(e.kind(), ErrorKind::Io);
        }
        ASSERT_GE(faults.calls, step) << "the failed write was never made";
        EXPECT_TRUE(reported.startsWith(QString::fromUtf8(v.message)))
            << "reported: «" << reported.toStdString() << "»";

        // The header, as another program reads it, counts no record the file does not hold
        // whole (the engine's own open would cap the count and hide it).
        ASSERT_LE(headerCount(path), rowsOnDisk(path)) << "the count reaches past the file's end";

        bool rebuilt = false;
        std::unique_ptr<Table> t;
        ASSERT_NO_THROW(t = reopen(path, &rebuilt));
        if (rebuilt) staleSteps.insert(step);

        // Every row held before is there, whole, with its memo; the written one as it was or as
        // the operation left it; nothing else but, for an append, the new row.
        QMap<int, Row> found;
        for (std::uint32_t recno = 1; recno <= t->recordCount(); ++recno) {
          const Record r = t->read(recno);
          const int id = r.value(kId).toInt();
          const int ver = r.value(kVer).toInt();
          ASSERT_FALSE(found.contains(id)) << "row " << id << " twice";
          ASSERT_EQ(r.value(kCode).toString(), code(id)) << "record " << recno;
          ASSERT_EQ(r.value(kName).toString(), name(id, ver)) << "record " << recno;
          ASSERT_EQ(r.value(kNotes).toString(), notes(id, ver)) << "memo of record " << recno;
          found[id] = {ver, r.isDeleted()};
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
          const bool packedAway = std::string_view(op.name) == "pack" && it->deleted;
          if (!found.contains(it.key())) {
            EXPECT_TRUE(packedAway) << "row " << it.key() << " lost";
            continue;
          }
          const Row got = found[it.key()];
          const bool asBefore = got.ver == it->ver && got.deleted == it->deleted;
          const bool asAfter = it.key() == op.touchedId && got.ver == op.touchedAfter.ver &&
                               got.deleted == op.touchedAfter.deleted;
          EXPECT_TRUE(asBefore || asAfter) << "row " << it.key() << " changed";
        }
        for (auto it = found.cbegin(); it != found.cend(); ++it)
          EXPECT_TRUE(before.contains(it.key()) || it.key() == op.touchedId)
              << "unknown row " << it.key();

        ASSERT_NE(t->index(), nullptr);
        const QString problems = t->index()->check(
            t->recordCount(), [&t](std::uint32_t recno) { return t->read(recno).raw(); });
        EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
      }
    }
    QList<int> stale(staleSteps.begin(), staleSteps.end());
    std::sort(stale.begin(), stale.end());
    QStringList names;
    for (int s : stale) names << QString::number(s);
    std::printf(
        "[faults] %s (%s): %d write calls, each failed %d ways; index reported stale and rebuilt "
        "after "
        "a failure of write %s\n",
        op.name, mode, steps, int(std::size(kVariants)), qPrintable(names.join(QLatin1Char(' '))));
  }
}

namespace {
// Cuts the one write of the table file that covers `record` at the page boundary inside it, as a
// kill during the write does, and fails it.
class CutAtPage : public io::FaultInjector {
 public:
  qint64 recordAt = -1;
  io::Fault beforeWrite(io::WriteCall call, const QString& path, qint64 offset,
                        qint64 /*size*/) override {
    if (call != io::WriteCall::Write || offset != recordAt || !path.endsWith(".DBF")) return {};
    return {EIO, (offset / io::kAtomicWriteUnit + 1) * io::kAtomicWriteUnit - offset};
  }
};
}  // namespace

// A rewrite cut between two pages leaves the record half new; the old image kept beside the
// table puts it back whole, at the next write of any writer and at the next open, and a
// read-only open shows the old image meanwhile.
TEST(FaultInjection, ARewriteCutAtAPageBoundaryIsPutBackWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("ANCHA.DBF"));
  Table::create(path, {{FieldDef::N("ID", 6), FieldDef::C("A", 250), FieldDef::C("B", 250),
                        FieldDef::C("C", 250), FieldDef::M("NOTAS")},
                       {},
                       0,
                       0x59});
  auto fillWide = [](Record& r, int id, const char* text) {
    r.setValue(0, id);
    for (int f = 1; f <= 3; ++f) r.setValue(f, QString::fromLatin1(text).repeated(50));
    r.setValue(4, QStringLiteral("notas %1 ").arg(id) + QString::fromLatin1(text));
  };
  auto writer = Table::open(path, {OpenMode::Shared});
  for (int id = 1; id <= 8; ++id) {
    Record r = writer->blank();
    fillWide(r, id, "viejo");
    writer->append(r);
  }
  // The first record that spans a page boundary.
  const qint64 headerLength = 32 + 5 * 32 + 1, rl = writer->recordLength();
  std::uint32_t recno = 1;
  while (!io::crossesAtomicUnit(headerLength + (recno - 1) * rl, rl)) ++recno;
  ASSERT_LE(recno, 8u);
  const QByteArray before = writer->read(recno).raw();
  auto other = Table::open(path, {OpenMode::Shared});  // another workstation, writing on

  enum class Then { NextWriter, NextOpen, Reader };
  for (Then then : {Then::NextWriter, Then::NextOpen, Then::Reader}) {
    SCOPED_TRACE(then == Then::NextWriter ? "put back by the next writer"
                 : then == Then::NextOpen ? "put back by the next open"
                                          : "shown whole to a read-only open");
    CutAtPage cut;
    cut.recordAt = headerLength + (recno - 1) * rl;
    OpenOptions options{OpenMode::Shared};
    options.faults = &cut;
    {
      auto t = Table::open(path, options);
      t->lockRecord(recno);
      Record r = t->read(recno);
      fillWide(r, int(recno), "NUEVO");
      EXPECT_THROW(t->update(r), DbfError);
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      f.seek(cut.recordAt);
      const QByteArray torn = f.read(rl);
      EXPECT_NE(torn, before);  // the cut was made: half new, half old
      EXPECT_TRUE(torn.contains("NUEVO") && torn.contains("viejo"));
    }
    if (then == Then::Reader) {
      // Nothing is written by a reader: it shows the old image in every way it reads a row,
      // until a writer has put it back and written the row anew.
      auto reader = Table::open(path, {OpenMode::ReadOnly});
      EXPECT_EQ(reader->read(recno).raw(), before);
      QByteArray scanned;
      reader->scan([&](std::uint32_t at, const char* raw) {
        if (at == recno) scanned = QByteArray(raw, int(rl));
        return true;
      });
      EXPECT_EQ(scanned, before);
      QByteArray block(int(rl) * 3, '\0');
      ASSERT_EQ(reader->readRecords(recno - 1, 3, block.data()), 3u);
      EXPECT_EQ(block.mid(int(rl), int(rl)), before);
      other->setDeleted(1, false);  // a write: the old image is put back
      other->lockRecord(recno);
      Record r = other->read(recno);
      EXPECT_EQ(r.raw(), before);
      fillWide(r, int(recno), "otro!");
      other->update(r);
      other->unlockRecord(recno);
      EXPECT_EQ(reader->read(recno).raw(), r.raw());
      continue;
    }
    if (then == Then::NextOpen) {
      other.reset();
      other = Table::open(path, {OpenMode::Shared});
    } else {
      other->setDeleted(1, false);  // any write: it takes the table-write lock
    }
    EXPECT_EQ(other->read(recno).raw(), before);
    EXPECT_EQ(other->read(recno).value(4).toString(), QStringLiteral("notas %1 viejo").arg(recno));
  }
}

// A table filled while held whole lays its index out at the close, many pages at once (the
// error tables of a check, a table built by an import). A failure at any of those writes, as a
// kill would leave it, may leave a tag pointing at a page that was never written: that is the
// stale index the writer marked before it began, rebuilt by the next open alone with the table,
// never an index reported damaged that stops the program until somebody rebuilds it by hand.
TEST(FaultInjection, AnIndexLaidOutAtTheCloseIsStaleNotDamagedAfterAFailure) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  constexpr int kFilled = 400;
  const auto fillTable = [](const QString& path, io::FaultInjector* faults) {
    OpenOptions options{OpenMode::Exclusive};
    options.faults = faults;
    auto t = Table::open(path, options);
    for (int id = 1; id <= kFilled; ++id) {
      Record r = t->blank();
      fill(r, id, 1);
      t->append(r);
    }
    t->flush();
  };
  const QString counted = dir.filePath(QStringLiteral("counted/ALUMNOS.DBF"));
  QDir().mkpath(QFileInfo(counted).path());
  Table::create(counted, definition());
  Faults counter;
  fillTable(counted, &counter);
  const int steps = counter.calls;

  int stale = 0;
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE(QStringLiteral("write %1 of %2 [%3]")
                     .arg(step)
                     .arg(steps)
                     .arg(counter.trace.value(step - 1))
                     .toStdString());
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString path = work + QStringLiteral("/ALUMNOS.DBF");
    Table::create(path, definition());
    Faults faults;
    faults.failAt = step;
    faults.sticky = true;  // nothing more reaches the disk, as after a kill
    try {
      fillTable(path, &faults);
    } catch (const DbfError&) {
    }

    // Held whole or read only, the table says its index is to be rebuilt, not that it is damaged.
    for (OpenMode mode : {OpenMode::Exclusive, OpenMode::ReadOnly}) {
      try {
        Table::open(path, {mode});
      } catch (const DbfError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::StaleIndex) << e.message().toStdString();
        if (mode == OpenMode::Exclusive) ++stale;
      }
    }
    // Opened shared and alone, it puts the index right by itself and goes on.
    std::unique_ptr<Table> t;
    ASSERT_NO_THROW(t = Table::open(path, {OpenMode::Shared}));
    ASSERT_NE(t->index(), nullptr);
    const QString problems = t->index()->check(
        t->recordCount(), [&t](std::uint32_t recno) { return t->read(recno).raw(); });
    EXPECT_TRUE(problems.isEmpty()) << problems.toStdString();
  }
  EXPECT_GT(stale, 0) << "no failure fell inside the index's writes";
}
