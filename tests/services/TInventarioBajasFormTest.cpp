/*
 * Exercises the write-off form from opening to saved result: given one article, it lists that
 * article's stock by room, and the units chosen in its grid leave INVENTEX when the button is
 * clicked. The write-off is logged in INVENTAB as one negative total. The fixture gives rooms A
 * and B 4 units apiece, and both tests read the tables back afterwards.
 */
#include "services/TInventarioBajasForm.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "InstalacionInventario.h"

using namespace tav::services;

namespace {

class InventarioBajasForm : public tavtest::InstalacionInventario {
 protected:
  void SetUp() override {
    inventario({"A", "B"});
    // B goes in before A so that insertion order cannot pass for the room order the grid must
    // show.
    for (const char* l : {"B", "A"})
      row(QStringLiteral("INVENTEX"),
          {{"CODARTICUL", "MESA"}, {"CODLOCAL", l}, {"DEPART", "X"}, {"NUMARTICUL", 4}});
  }
  QStringList existencias() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("INVENTEX")))
      out << r["CODLOCAL"].toString().trimmed() + u' ' + QString::number(r["NUMARTICUL"].toInt());
    out.sort();
    return out;
  }
};

TEST_F(InventarioBajasForm, DarDeBajaQuitaLasUnidadesMarcadasYAnotaElTotal) {
  TInventarioBajasForm f(p, "MESA");
  EXPECT_EQ(f.Articulo->text(), QStringLiteral("MESA ALUMNO"));
  EXPECT_EQ(f.Motivo->text(), QStringLiteral("Baja por deterioro"));
  ASSERT_EQ(f.Rejilla->Filas().size(), 2);
  EXPECT_EQ(f.Rejilla->Filas()[0].Local, QStringLiteral("A"));  // room order
  EXPECT_EQ(f.Rejilla->Filas()[0].Descripcion, QStringLiteral("AULA A"));

  f.Rejilla->CambiarUnidades(1, 5);  // more than there are: refused, nothing marked
  f.Rejilla->CambiarUnidades(1, 1);  // fewer: not marked by itself
  EXPECT_EQ(messages(), QStringList({"No puede dar de Baja a más artículos de los que existen"}));
  EXPECT_FALSE(f.Rejilla->Filas()[1].Marcada);
  f.Rejilla->MarcarTodos(true);
  f.FechaBaja->setDate(QDate(2026, 3, 10));
  f.BotonBaja->click();
  // Room A gives up its 4 units and its row goes; room B gives up 1 of 4 and keeps 3.
  EXPECT_EQ(existencias(), QStringList({"B 3"}));
  const auto historia = rows(QStringLiteral("INVENTAB"));
  ASSERT_EQ(historia.size(), 1);
  // The 4 + 1 units are logged together, as a single row of -5.
  EXPECT_EQ(historia[0]["NUMAB"].toInt(), -5);
  EXPECT_EQ(historia[0]["FECHAAB"].toDate(), QDate(2026, 3, 10));
  EXPECT_EQ(historia[0]["OBSAB"].toString().trimmed(), QStringLiteral("BAJA POR DETERIORO"));
  EXPECT_EQ(f.result(), int(QDialog::Accepted));
}

TEST_F(InventarioBajasForm, SinNadaMarcadoNoSeEscribeNada) {
  TInventarioBajasForm f(p, "MESA");
  f.BotonBaja->click();
  EXPECT_EQ(existencias(), QStringList({"A 4", "B 4"}));
  EXPECT_TRUE(rows(QStringLiteral("INVENTAB")).isEmpty());

  TInventarioBajasForm otro(p, "NADA");
  EXPECT_EQ(messages().last(), QStringLiteral("ERROR GRAVE: NO se encuentra el artículo"));
}

}  // namespace
