// Running numbers given as a new row is written: the highest stored + 1, checked again under the
// numbering lock, so that rows started at the same time never share a number.
#include <gtest/gtest.h>

#include "Instalacion.h"
#include "common/NumeroAlPostear.h"
#include "core/FileLock.h"
#include "core/UserError.h"
#include "data/Errors.h"
#include "data/TableDataset.h"

using namespace tav::common;
using tav::data::TableDataset;

namespace {

class NumeroAlPostearTest : public tavtest::Instalacion {
 protected:
  void SetUp() override { create("ENTRADAS", FolderKind::Register); }

  QString tabla() const { return path("ENTRADAS", FolderKind::Register); }
  void entrada(QVariant numero) {
    row("ENTRADAS", {{"NUMERO", numero}, {"CONTENIDO", "X"}}, FolderKind::Register);
  }
  // A dataset of the register as a form opens it, numbering its new rows.
  std::unique_ptr<TableDataset> abre() {
    auto ds = std::make_unique<TableDataset>(&p.Bases);
    ds->setDatabaseName(p.PathRegistro);
    ds->setTableName("ENTRADAS");
    ds->setTagName("NUMERO");
    ds->open();
    NumeraAlPostear(*ds, "NUMERO", {}, 100);
    return ds;
  }
  static void nueva(TableDataset& ds, QVariant numero) {
    ds.append();
    ds.field("NUMERO")->setValue(numero);
    ds.field("CONTENIDO")->setValue("OFICIO");
  }
  QList<int> numeros() const {
    QList<int> out;
    for (const QString& n : column("ENTRADAS", "NUMERO", FolderKind::Register)) out << n.toInt();
    return out;
  }
};

TEST_F(NumeroAlPostearTest, NextNumberIsTheHighestStoredPlusOneGapsAndBlanksAside) {
  EXPECT_EQ(NumeroSiguiente(tabla(), "NUMERO"), 1);
  for (int n : {3, 57, 12}) entrada(n);
  entrada(QVariant());  // a row without number
  EXPECT_EQ(NumeroSiguiente(tabla(), "NUMERO"), 58);
  EXPECT_THROW(NumeroSiguiente(tabla(), "NOEXISTE"), tav::dbf::DbfError);
}

TEST_F(NumeroAlPostearTest, RowsStartedTogetherGetDistinctNumbersAndAFreeTypedNumberIsKept) {
  entrada(57);
  auto a = abre(), b = abre();  // two workstations
  nueva(*a, NumeroSiguiente(tabla(), "NUMERO"));
  nueva(*b, NumeroSiguiente(tabla(), "NUMERO"));  // the same proposal: 58
  a->post();
  b->post();
  EXPECT_EQ(b->field("NUMERO")->value().toInt(), 59);
  nueva(*a, 30);  // typed by hand into a gap: kept
  a->post();
  nueva(*b, 30);  // the same again: taken now, so the next one
  b->post();
  nueva(*a, QVariant());  // blank: the next one
  a->post();
  EXPECT_EQ(numeros(), (QList<int>{57, 58, 59, 30, 60, 61}));
}

TEST_F(NumeroAlPostearTest, ABusyLockRefusesThePostAndKeepsTheRowUntilItIsFree) {
  auto ds = abre();
  tav::core::FileLock otro(BloqueoNumeracion(tabla()));
  ASSERT_EQ(otro.tryLock(), tav::core::FileLock::Result::Locked);
  nueva(*ds, 1);
  try {
    ds->post();
    FAIL() << "posted while another workstation numbers";
  } catch (const tav::core::UserError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              "El número se está asignando en otro puesto. Inténtelo de nuevo.");
  }
  EXPECT_EQ(ds->state(), tav::data::DatasetState::Insert);
  otro.unlock();
  ds->post();
  EXPECT_EQ(numeros(), QList<int>{1});
}

TEST_F(NumeroAlPostearTest, TheLockIsHeldOnlyBetweenTheCheckAndTheWrite) {
  auto ds = abre();
  nueva(*ds, QVariant());
  ds->field("CONTENIDO")->clear();  // a required field missing: refused before the lock
  ds->field("CONTENIDO")->setRequired(true);
  EXPECT_THROW(ds->post(), tav::data::ValidationError);
  tav::core::FileLock otro(BloqueoNumeracion(tabla()));
  EXPECT_EQ(otro.tryLock(), tav::core::FileLock::Result::Locked);
  otro.unlock();
  ds->field("CONTENIDO")->setValue("OFICIO");
  ds->post();  // written: the lock is free again
  EXPECT_EQ(otro.tryLock(), tav::core::FileLock::Result::Locked);
}

}  // namespace
