/*
 * Drives the form that shares newly acquired units of one article among rooms and departments,
 * over tables seeded before each test. The shares stay in the form until it is saved; the tests
 * then read back INVENTEX, the units held per room and department, and INVENTAB, the history. The
 * units acquired have to be set before a share can be added, and the shares must add up to them
 * before a save writes anything.
 */
#include "services/TInventarioAltasForm.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "Instalacion.h"
#include "data/Errors.h"

using namespace tav::services;

namespace {

class InventarioAltasForm : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"LOCALES", "INVENTEX", "INVENTAB", "ARTICULO", "DPTOS"})
      create(QString::fromLatin1(t));
    for (const char* l : {"A", "B"})
      row(QStringLiteral("LOCALES"), {{"CODLOCAL", l}, {"DESLOCAL", QStringLiteral("AULA ") + l}});
    row(QStringLiteral("DPTOS"), {{"CODIGO", "X"}, {"DPTO", "EQUIS"}});
    row(QStringLiteral("ARTICULO"), {{"CODIGO", "MESA"}, {"DESCRIPCIO", "MESA ALUMNO"}});
    row(QStringLiteral("INVENTEX"),
        {{"CODARTICUL", "MESA"}, {"CODLOCAL", "A"}, {"DEPART", "X"}, {"NUMARTICUL", 4}});
  }
  // Sorted, so the expected lists do not hang on record order. A row with no department keeps both
  // separators, hence the two spaces in "B  2".
  QStringList existencias() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("INVENTEX")))
      out << r["CODLOCAL"].toString().trimmed() + u' ' + r["DEPART"].toString().trimmed() + u' ' +
                 QString::number(r["NUMARTICUL"].toInt());
    out.sort();
    return out;
  }
  static QList<int> unidades(const TInventarioAltasForm& f) {
    QList<int> out;
    for (const auto& r : f.Repartos()) out << r.Unidades;
    return out;
  }
};

TEST_F(InventarioAltasForm, LosRepartosNoPasanDeLasUnidadesAdquiridas) {
  TInventarioAltasForm f(p, "MESA");
  EXPECT_EQ(f.Articulo->text(), QStringLiteral("MESA ALUMNO"));
  f.BotonAnadir->click();  // nothing acquired yet
  EXPECT_EQ(messages().last(), QStringLiteral("Indique el nº de Unidades adquiridas"));
  EXPECT_TRUE(f.Repartos().isEmpty());

  f.Unidades->setValue(5);
  f.BotonAnadir->click();
  f.BotonAnadir->click();
  EXPECT_EQ(unidades(f), QList<int>({1, 1}));
  // A change is checked against the other shares: 3 + 1 fits in 5, and then 3 + 2 fills it
  // exactly.
  f.CambiarUnidades(0, 3);
  f.CambiarUnidades(1, 2);
  const struct {
    int fila, unidades;
    const char* mensaje;
  } rechazos[] = {{1, 4, "Ha adjudicado más unidades de las adquiridas"},  // 5 + 4 - 2
                  {0, 0, "Cada reparto debe tener al menos una unidad."}};
  // Here a refusal is thrown to the caller, not shown as a message, and the shares stay as they
  // were. A call that returns normally is recorded as a failure.
  for (const auto& r : rechazos) {
    try {
      f.CambiarUnidades(r.fila, r.unidades);
      ADD_FAILURE() << r.mensaje;
    } catch (const tav::data::ValidationError& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(r.mensaje));
    }
  }
  EXPECT_EQ(unidades(f), QList<int>({3, 2}));
  f.BotonAnadir->click();  // all five shared: no sixth
  EXPECT_EQ(messages().last(), QStringLiteral("ERROR: Ya ha asignado todo los artículos adquiridos"));
  EXPECT_EQ(f.Repartos().size(), 2);
  f.BotonLimpiar->click();
  EXPECT_TRUE(f.Repartos().isEmpty());
}

TEST_F(InventarioAltasForm, GuardarEscribeLaHistoriaYColocaLasUnidades) {
  TInventarioAltasForm f(p, "MESA");
  f.Unidades->setValue(5);
  f.Fecha->setDate(QDate(2026, 3, 10));
  f.AnadirReparto();
  f.AnadirReparto();
  f.CambiarLocal(0, "A");
  f.CambiarDepart(0, "X");
  f.CambiarUnidades(0, 3);
  f.CambiarLocal(1, "B");
  f.BotonGuardar->click();  // 4 of 5 shared: nothing written
  EXPECT_EQ(messages().last(),
            QStringLiteral("ERROR: Es obligado asignar todas las unidades adquiridas"));
  EXPECT_TRUE(rows(QStringLiteral("INVENTAB")).isEmpty());

  f.CambiarUnidades(1, 2);
  f.BotonGuardar->click();
  // The 3 units for A and X join the 4 already there, while B had no row and gets one with 2. The
  // history has a single row for the 5 units, not one for each share.
  EXPECT_EQ(existencias(), QStringList({"A X 7", "B  2"}));
  const auto historia = rows(QStringLiteral("INVENTAB"));
  ASSERT_EQ(historia.size(), 1);
  EXPECT_EQ(historia[0]["NUMAB"].toInt(), 5);
  EXPECT_EQ(historia[0]["FECHAAB"].toDate(), QDate(2026, 3, 10));
  EXPECT_EQ(historia[0]["OBSAB"].toString().trimmed(), QStringLiteral("NUEVA ADQUISICIÓN"));
  EXPECT_EQ(f.result(), int(QDialog::Accepted));
}

}  // namespace
