/*
 * Checks a stock form organised by department: which departments the list in p.Departs lets
 * through, which department a new stock row receives, and whether read-only mode carries over to
 * the rooms form opened from it. The fixture has codes that overlap (MAT and MATE) and one stock
 * row under MATE, so a match on part of a code would show up. The list has to be set before the
 * form is built, since the tests look at its datasets straight after construction.
 */
#include "BuildFolders.h"
#include "services/TInventarioDepartForm.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

#include "Instalacion.h"
#include "InformeTestSupport.h"
#include "common/Accesos.h"
#include "common/Listados.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TInventarioLocalesForm.h"

using namespace tav::services;

namespace {

class InventarioDepartForm : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"LOCALES", "INVENTEX", "INVENTAB", "ARTICULO", "DPTOS", "CENTRO"})
      create(QString::fromLatin1(t));
    for (const char* d : {"LEN", "MAT", "MATE"})
      row(QStringLiteral("DPTOS"), {{"CODIGO", d}, {"DPTO", QStringLiteral("DPTO ") + d}});
    row(QStringLiteral("LOCALES"), {{"CODLOCAL", "A"}, {"DESLOCAL", "AULA A"}});
    row(QStringLiteral("ARTICULO"), {{"CODIGO", "MESA"}, {"DESCRIPCIO", "MESA ALUMNO"}});
    row(QStringLiteral("INVENTEX"),
        {{"CODARTICUL", "MESA"}, {"CODLOCAL", "A"}, {"DEPART", "MATE"}, {"NUMARTICUL", 4}});
  }
  static QStringList dptos(TInventarioDepartForm& f) {
    QStringList out;
    // Returning true lets the walk go on to the next department.
    f.Dptos->forEachRow([&] {
      out << f.Dptos->field(QStringLiteral("CODIGO"))->asString().trimmed();
      return true;
    });
    return out;
  }
};

TEST_F(InventarioDepartForm, SoloLosDepartamentosDeSuListaPorCodigoEntero) {
  const QList<QPair<const char*, QStringList>> casos = {
      {"", {"LEN", "MAT", "MATE"}},      // no list: every department
      {",", {"LEN", "MAT", "MATE"}},     // no list, as the login leaves it
      {"MATE,LEN,", {"LEN", "MATE"}},    // "MAT" is not allowed by "MATE"
      {"MA,LEN,", {"LEN"}},              // a part of a code allows nothing
      {"XYZ,MA,", {"LEN", "MAT", "MATE"}},  // a list allowing none of them: every department
  };
  for (const auto& [lista, esperado] : casos) {
    p.Departs = QString::fromLatin1(lista);
    TInventarioDepartForm f(p);
    EXPECT_EQ(dptos(f), esperado) << lista;
  }
}

TEST_F(InventarioDepartForm, UnaFilaNuevaLlevaElDepartamentoYSeImprime) {
  p.Departs = QStringLiteral("MATE,");
  TInventarioDepartForm f(p);
  EXPECT_EQ(f.Existencias->recordCount(), 1);
  f.Existencias->append();
  // DEPART is left unset on purpose: the form has to fill it in with MATE, the department it is
  // on.
  f.Existencias->field(QStringLiteral("CODARTICUL"))->setValue(QStringLiteral("MESA"));
  f.Existencias->field(QStringLiteral("CODLOCAL"))->setValue(QStringLiteral("A"));
  f.Existencias->field(QStringLiteral("NUMARTICUL"))->setValue(2);
  f.GuardarClick();
  QStringList departs;
  for (const auto& r : rows(QStringLiteral("INVENTEX"))) departs << r["DEPART"].toString().trimmed();
  EXPECT_EQ(departs, QStringList({"MATE", "MATE"}));

  f.ImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"Depart.TLI"});
  // LEN and MAT are expected on paper although the list names just MATE. The final "2" is the row
  // added above, printed after the original 4 units.
  EXPECT_TRUE(informetest::enOrden(
      informetest::textoPdf(
          tav::common::GeneraInforme(p, tavtest::sourceDir() + "/resources/programa/Depart.TLI")),
      {"LEN", "DPTO MAT", "DPTO MATE", "MESA", "MESA ALUMNO", "A AULA A", "4", "MESA", "2"}));
}

TEST_F(InventarioDepartForm, DesdeUnFormularioDeSoloLecturaLosLocalesTambienLoSon) {
  for (const int nivel : {0, 2}) {
    TInventarioDepartForm f(p);
    tav::common::SoloLectura(nivel, &f);
    bool localesDeLectura = false, abierto = false;
    // LocalesClick() does not return until the rooms form closes, so the check is queued first and
    // runs while that form is open. Without the reject() the test would hang.
    QTimer::singleShot(0, &f, [&] {
      if (auto* l = f.findChild<TInventarioLocalesForm*>()) {
        abierto = true;
        localesDeLectura = l->Locales->isReadOnly() && l->Existencias->isReadOnly();
        l->reject();
      }
    });
    f.LocalesClick();
    // Tells a form that never opened from one that opened writable; at level 0 both would leave
    // localesDeLectura false.
    EXPECT_TRUE(abierto);
    EXPECT_EQ(localesDeLectura, nivel == 2) << nivel;
  }
}

}  // namespace
