// A batch save against a second workstation: two datasets on one table, each with its own open
// of the file, lock each other out as two programs do.
#include <gtest/gtest.h>

#include <QFile>

#include "DatasetFixture.h"
#include "data/WriteBatch.h"

namespace tav::data::test {
namespace {

class WriteBatchTest : public DatasetTest {
 protected:
  void SetUp() override {
    DatasetTest::SetUp();
    auto ds = open("FALTAS");
    for (int i = 1; i <= 4; ++i) add(*ds, {{"EXPED", QString::number(i)}, {"HORAS", i}});
  }
  QList<int> horas() {
    auto ds = open("FALTAS", {}, true);
    QList<int> out;
    ds->forEachRow([&] {
      out << ds->field("HORAS")->asInteger();
      return true;
    });
    return out;
  }
};

TEST_F(WriteBatchTest, ARowHeldElsewhereStopsTheBatchBeforeAnythingIsWritten) {
  auto otro = open("FALTAS");  // the other workstation edits row 3
  ASSERT_TRUE(otro->gotoBookmark(3));
  otro->edit();

  auto ds = open("FALTAS");
  {
    WriteBatch batch(*ds);
    try {
      batch.lockRows({1, 2, 3, 4});
      FAIL() << "row 3 is held by the other workstation";
    } catch (const dbf::DbfError& e) {
      EXPECT_EQ(e.kind(), dbf::ErrorKind::Locked);
      EXPECT_EQ(e.message(), QStringLiteral("El registro está bloqueado por otro usuario"));
    }
    // What the batch took before row 3 was let go at once: the other workstation can edit it.
    otro->cancel();
    ASSERT_TRUE(otro->gotoBookmark(1));
    EXPECT_NO_THROW(otro->edit());
    otro->cancel();
  }
  EXPECT_EQ(horas(), QList<int>({1, 2, 3, 4}));

  // Once nobody else holds them, the rows are locked first and written after.
  WriteBatch batch(*ds);
  batch.lockRows({1, 2, 3, 4, 2, 0});
  ASSERT_TRUE(otro->gotoBookmark(2));
  EXPECT_THROW(otro->edit(), dbf::DbfError) << "held by the batch until written";
  for (std::uint32_t rn = 1; rn <= 4; ++rn) {
    ASSERT_TRUE(ds->gotoBookmark(rn));
    ds->edit();
    ds->field("HORAS")->setValue(10 * int(rn));
    ds->post();
  }
  batch.release();
  EXPECT_EQ(horas(), QList<int>({10, 20, 30, 40}));
  EXPECT_NO_THROW(otro->edit());
  otro->cancel();
}

TEST_F(WriteBatchTest, OneBatchOfATableAtATime) {
  auto ds = open("FALTAS");
  auto otro = open("faltas");
  const QString lck = WriteBatch::lockPath(*ds);
  EXPECT_TRUE(lck.endsWith("/FALTAS.LCK")) << lck.toStdString();
  {
    WriteBatch primera(*ds);
    try {
      WriteBatch segunda(*otro, 0);
      FAIL() << "the first batch holds the table";
    } catch (const dbf::DbfError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("La tabla «FALTAS» está bloqueada por otro usuario"));
    }
    try {
      WriteBatch segunda(*otro, 50, "Otro puesto está guardando.");
      FAIL() << "the first batch holds the table";
    } catch (const core::UserError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Otro puesto está guardando."));
    }
  }
  EXPECT_NO_THROW(WriteBatch(*otro, 0));
  EXPECT_FALSE(QFile::exists(lck)) << "the holder removes its lock file";
  auto soloLectura = open("FALTAS", {}, true);
  EXPECT_THROW(WriteBatch(*soloLectura, 0), ValidationError);
}

}  // namespace
}  // namespace tav::data::test
