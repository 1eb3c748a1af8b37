// A table's journal lies beside it in a folder every workstation writes, and may have come
// from elsewhere (a backup of another year, another school's folder): its kept image is written
// back only where one of the table's records lies. Anything else is set aside for a person,
// reported, and never applied.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DiarioAMano.h"
#include "dbf/Table.h"

using namespace tav::dbf;

namespace {

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every case a planted journal is opened in: a writer of either kind puts a whole image back or
// sets it aside, a reader shows the row as the next writer will leave it.
TEST(PlantedJournal, OnlyAnImageOnARecordOfTheTableIsWrittenBack) {
  const TableDef def{{FieldDef::C("K", 4), FieldDef::C("NOMBRE", 30)}, {}};
  const qint64 header = 32 + 2 * 32 + 1, rl = 1 + 4 + 30;
  const struct {
    const char* caso;
    qint64 offset;
    bool applied;
  } cases[] = {
      {"over the header", 0, false},
      {"across two records", header + 1, false},
      {"past the last record", header + 3 * rl, false},
      {"far past the end", header + 1000 * rl, false},
      {"before the file", -rl, false},
      {"the second record", header + rl, true},
  };
  for (const auto& c : cases) {
    for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive, OpenMode::ReadOnly}) {
      SCOPED_TRACE(std::string(c.caso) + (mode == OpenMode::Shared      ? ", shared"
                                          : mode == OpenMode::Exclusive ? ", exclusive"
                                                                        : ", read-only"));
      QTemporaryDir dir;
      const QString dbf = dir.filePath("ALUMNOS.DBF"), jnl = dir.filePath("ALUMNOS.JNL");
      Table::create(dbf, def);
      QList<QByteArray> rows;
      {
        auto t = Table::open(dbf, {OpenMode::Shared});
        ASSERT_EQ(t->recordLength(), rl);
        for (const char* k : {"A1", "A2", "A3"}) {
          Record r = t->blank();
          r.setValue("K", QString::fromLatin1(k));
          r.setValue("NOMBRE", QStringLiteral("Alumno %1").arg(QString::fromLatin1(k)));
          t->append(r);
          rows << r.raw();
        }
      }
      const QByteArray before = bytesOf(dbf);
      const QByteArray image = " ZZZZ" + QByteArray(int(rl) - 5, 'Z');
      const QByteArray page = tavtest::diarioAMano(c.offset, image);
      {
        QFile f(jnl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page);
      }
      QStringList notices;
      Table::setJournalSetAsideNotice(
          [&](const QString& table, const QString& file) { notices << table << file; });
      QList<QByteArray> seen;
      {
        auto t = Table::open(dbf, {mode});
        for (std::uint32_t n = 1; n <= t->recordCount(); ++n) seen << t->read(n).raw();
      }
      Table::setJournalSetAsideNotice({});

      QList<QByteArray> expected = rows;
      if (c.applied) expected[1] = image;
      EXPECT_EQ(seen, expected);
      const QString aside = jnl + ".RECHAZADO";
      if (mode == OpenMode::ReadOnly) {  // a reader writes nothing
        EXPECT_EQ(bytesOf(dbf), before);
        EXPECT_EQ(bytesOf(jnl), page);
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_FALSE(QFile::exists(aside));
        continue;
      }
      if (c.applied) {  // (the header may note the write)
        QByteArray after = before;
        after.replace(int(c.offset), int(rl), image);
        EXPECT_EQ(bytesOf(dbf).mid(int(header)), after.mid(int(header)));
        EXPECT_TRUE(notices.isEmpty());
        EXPECT_FALSE(QFile::exists(aside));
        continue;
      }
      // Not a byte of the table written; the image kept whole for a person, and said once.
      EXPECT_EQ(bytesOf(dbf), before);
      EXPECT_EQ(bytesOf(aside).left(int(32 + rl)), page.left(int(32 + rl)));
      EXPECT_EQ(notices, QStringList({"ALUMNOS", aside}));
      // Cleared: the next writer finds nothing pending and sets nothing more aside.
      {
        auto t = Table::open(dbf, {OpenMode::Shared});
        Record r = t->read(1);
        r.setValue("NOMBRE", QStringLiteral("otro"));
        t->lockRecord(1);
        t->update(r);
        t->unlockRecord(1);
      }
      EXPECT_EQ(QDir(dir.path()).entryList({"*RECHAZADO*"}), QStringList{"ALUMNOS.JNL.RECHAZADO"});
      auto t = Table::open(dbf, {OpenMode::ReadOnly});
      EXPECT_EQ(t->read(2).raw(), rows[1]);
      EXPECT_EQ(t->recordCount(), 3u);
    }
  }
}

// A second image set aside does not take the place of the first.
TEST(PlantedJournal, EachImageSetAsideKeepsAFileOfItsOwn) {
  QTemporaryDir dir;
  const QString dbf = dir.filePath("NOTAS.DBF"), jnl = dir.filePath("NOTAS.JNL");
  Table::create(dbf, {{FieldDef::C("K", 4)}, {}});
  for (qint64 offset : {qint64(0), qint64(1)}) {
    QFile f(jnl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tavtest::diarioAMano(offset, QByteArray(5, char('a' + offset))));
    f.close();
    Table::open(dbf, {OpenMode::Exclusive});
  }
  EXPECT_EQ(QDir(dir.path()).entryList({"*RECHAZADO*"}, QDir::Files, QDir::Name),
            QStringList({"NOTAS.JNL.2.RECHAZADO", "NOTAS.JNL.RECHAZADO"}));
  EXPECT_EQ(bytesOf(jnl + ".RECHAZADO").mid(32, 5), "aaaaa");
  EXPECT_EQ(bytesOf(jnl + ".2.RECHAZADO").mid(32, 5), "bbbbb");
}

// Whatever anybody put at the names an image is set aside under (a link leading out of the
// folder, to a file or to nothing, a folder, a pipe) is passed over, neither followed nor written
// over: the image goes to the first free name, and the table is written on.
TEST(PlantedJournal, WhateverIsAtTheNamesOfImagesSetAsideIsPassedOver) {
  for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
    SCOPED_TRACE(mode == OpenMode::Shared ? "shared" : "exclusive");
    QTemporaryDir dir, fuera;
    const QString dbf = dir.filePath("NOTAS.DBF"), jnl = dir.filePath("NOTAS.JNL");
    Table::create(dbf, {{FieldDef::C("K", 4)}, {}});
    {
      QFile f(fuera.filePath("ajeno"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("ajeno");
    }
    ASSERT_TRUE(QFile::link(fuera.filePath("libre"), jnl + ".RECHAZADO"));
    ASSERT_TRUE(QDir().mkpath(jnl + ".2.RECHAZADO"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(jnl + ".3.RECHAZADO").constData(), 0666), 0);
    ASSERT_TRUE(QFile::link(fuera.filePath("ajeno"), jnl + ".4.RECHAZADO"));
    {
      QFile f(jnl);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(tavtest::diarioAMano(0, QByteArray(5, 'a')));
    }
    QStringList notices;
    Table::setJournalSetAsideNotice(
        [&](const QString&, const QString& file) { notices << QFileInfo(file).fileName(); });
    {
      auto t = Table::open(dbf, {mode});
      Record r = t->blank();
      r.setValue("K", QStringLiteral("K1"));
      t->append(r);
    }
    Table::setJournalSetAsideNotice({});
    EXPECT_EQ(notices, QStringList{"NOTAS.JNL.5.RECHAZADO"});
    EXPECT_EQ(bytesOf(jnl + ".5.RECHAZADO").mid(32, 5), "aaaaa");
    EXPECT_EQ(Table::open(dbf, {OpenMode::ReadOnly})->recordCount(), 1u);
    // What was planted is as it was, and nothing was made or changed outside.
    EXPECT_TRUE(QFileInfo(jnl + ".RECHAZADO").isSymLink());
    EXPECT_TRUE(QFileInfo(jnl + ".2.RECHAZADO").isDir());
    EXPECT_TRUE(QFileInfo(jnl + ".4.RECHAZADO").isSymLink());
    EXPECT_EQ(QDir(fuera.path()).entryList(QDir::Files), QStringList{"ajeno"});
    EXPECT_EQ(bytesOf(fuera.filePath("ajeno")), "ajeno");
  }
}

}  // namespace
