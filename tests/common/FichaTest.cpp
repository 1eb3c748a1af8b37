// Where a record form goes once its current row is deleted, and what it reads again afterwards,
// also when the deletion fails half-way.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <stdexcept>

#include "common/Ficha.h"
#include "data/Databases.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::common {
namespace {

using data::TableDataset;
using dbf::FieldDef;

class FichaBorradoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    db_.setPath(data::kTavDatos, dir_.path());
    dbf::TagDef clave;
    clave.name = clave.expression = QStringLiteral("CLAVE");
    for (const char* tabla : {"FICHAS", "DETALLE"})
      data::createScratchTable(db_, data::kTavDatos, QLatin1String(tabla),
                               {FieldDef::C(QStringLiteral("CLAVE"), 4)}, {clave});
  }

  std::unique_ptr<TableDataset> abre(const char* tabla) {
    return std::unique_ptr<TableDataset>(TableDataset::openOn(
        &db_, nullptr, data::kTavDatos, QLatin1String(tabla), QStringLiteral("CLAVE"), {}));
  }

  static void anade(TableDataset& ds, const QStringList& claves) {
    for (const QString& c : claves) {
      ds.append();
      ds.field(QStringLiteral("CLAVE"))->setValue(c);
      ds.post();
    }
  }

  static QString clave(const TableDataset& ds) {
    return ds.field(QStringLiteral("CLAVE"))->asString().trimmed();
  }

  // Deletes the row of `c` through a dataset of its own, as the deletion routines do.
  void borraAParte(const char* tabla, const char* c) {
    auto otro = abre(tabla);
    ASSERT_TRUE(otro->locate(QStringLiteral("CLAVE"), QString::fromLatin1(c)));
    otro->remove();
  }

  QTemporaryDir dir_;
  data::Databases db_;
};

TEST_F(FichaBorradoTest, TheRowAfterTheDeletedOneOrTheOneBeforeWhenItIsTheLast) {
  auto fichas = abre("FICHAS");
  EXPECT_EQ(FilaTrasBorrar(*fichas), 0u);  // an empty table
  anade(*fichas, {"A"});
  EXPECT_EQ(FilaTrasBorrar(*fichas), 0u);  // its only row
  anade(*fichas, {"B", "C"});
  struct Caso {
    const char* actual;
    const char* siguiente;
  };
  for (const Caso& caso : {Caso{"A", "B"}, Caso{"B", "C"}, Caso{"C", "B"}}) {
    ASSERT_TRUE(fichas->locate(QStringLiteral("CLAVE"), QString::fromLatin1(caso.actual)));
    const std::uint32_t fila = FilaTrasBorrar(*fichas);
    ASSERT_TRUE(fichas->gotoBookmark(fila)) << caso.actual;
    EXPECT_EQ(clave(*fichas), caso.siguiente) << caso.actual;
  }
}

TEST_F(FichaBorradoTest, AFailedDeletionStillShowsTheRowsAsTheyAreNowAndThrowsItsError) {
  auto fichas = abre("FICHAS");
  auto detalle = abre("DETALLE");
  anade(*fichas, {"A", "B", "C", "D", "E"});
  anade(*detalle, {"B", "X"});
  ASSERT_TRUE(detalle->locate(QStringLiteral("CLAVE"), QStringLiteral("B")));
  ASSERT_TRUE(fichas->locate(QStringLiteral("CLAVE"), QStringLiteral("B")));
  int despues = 0;
  EXPECT_THROW(BorrarYRecolocar(
                   *fichas, FilaTrasBorrar(*fichas), {detalle.get()},
                   [&] {
                     borraAParte("FICHAS", "B");
                     borraAParte("DETALLE", "B");
                     throw std::runtime_error("a medias");
                   },
                   [&] { ++despues; }),
               std::runtime_error);
  EXPECT_EQ(fichas->recordCount(), 4);  // read again: the row deleted before the failure is gone
  EXPECT_EQ(clave(*fichas), "C");
  EXPECT_EQ(detalle->recordCount(), 1);
  EXPECT_EQ(clave(*detalle), "X");
  EXPECT_EQ(despues, 1);

  // The row to go to went too: the record goes to its first row.
  ASSERT_TRUE(fichas->locate(QStringLiteral("CLAVE"), QStringLiteral("D")));
  BorrarYRecolocar(*fichas, FilaTrasBorrar(*fichas), {}, [&] {
    borraAParte("FICHAS", "D");
    borraAParte("FICHAS", "E");
  });
  EXPECT_EQ(fichas->recordCount(), 2);
  EXPECT_EQ(clave(*fichas), "A");
}

}  // namespace
}  // namespace tav::common
