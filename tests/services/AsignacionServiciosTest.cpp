/*
 * Exercises saving which pupils have which canteen fare, and what that does to their billing lines
 * and their COMEDOR flag. Each change gives the pupil, the fare held before and the fare wanted,
 * with an empty text for none. Tests save through guarda and read back FACTURAC and ALUMNOS. The
 * last one instead stops halfway with the work recorded, then completes it from the recorded
 * arguments, which must not bill anyone twice.
 */
#include "services/AsignacionServicios.h"

#include <gtest/gtest.h>

#include "Instalacion.h"
#include "common/TrabajoPendiente.h"

using namespace tav::services;

namespace {

class AsignacionServicios : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"TARIFAS", "FACTURAC", "PAGADOR", "ALUMNOS"}) create(QString::fromLatin1(t));
    QVariantMap comedor{{"CONCEPTO", 3}, {"CODIGO", "M1"}, {"CC", "3M1"},
                        {"DESCRIPCIO", "COMEDOR"}, {"FACTURACIO", 12.10}, {"FACTURABLE", true}};
    QVariantMap comedor5{{"CONCEPTO", 3}, {"CODIGO", "M5"}, {"CC", "3M5"},
                         {"DESCRIPCIO", "COMEDOR 5 DIAS"}, {"FACTURACIO", 20.0}, {"FACTURABLE", true}};
    // Ten months are billed, with July and August left out, so a full year of 3M1 comes to 10 x
    // 12.10 = 121.00.
    for (const char* m : {"SEP", "OCT", "NOV", "DIC", "ENE", "FEB", "MAR", "ABR", "MAY", "JUN"})
      comedor[m] = comedor5[m] = true;
    row(QStringLiteral("TARIFAS"), comedor);
    row(QStringLiteral("TARIFAS"), comedor5);
    for (const char* e : {"100", "101", "102"}) row(QStringLiteral("ALUMNOS"), {{"EXPED", e}});
    row(QStringLiteral("PAGADOR"), {{"EXPED", "100"}, {"NUM", 1}});
    row(QStringLiteral("PAGADOR"), {{"EXPED", "101"}, {"NUM", 1}});
    row(QStringLiteral("PAGADOR"), {{"EXPED", "101"}, {"NUM", 2}});
  }

  void guarda(QList<CambioAsignacion> cambios, bool conservar = false) {
    GuardadoAsignacion g;
    g.Concepto = 3;
    g.ConservarPagadas = conservar;
    g.Cambios = std::move(cambios);
    GuardaAsignacion(p, g);
  }
  // Gives key, payer and total, where the key is the pupil followed by the fare. With no payer
  // chosen two blanks meet, as in "1013M1  121.00".
  QStringList lineas() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("FACTURAC")))
      out << r["EXPEDCC"].toString() + u' ' + r["PAG_SEP"].toString() + u' ' +
                 QString::number(r["TOTAL"].toDouble(), 'f', 2);
    return out;
  }
  QStringList comedor() {
    QStringList out;
    for (const auto& r : rows(QStringLiteral("ALUMNOS")))
      if (r["COMEDOR"].toBool()) out << r["EXPED"].toString();
    return out;
  }
};

TEST_F(AsignacionServicios, AsignarDosVecesDejaUnaLineaYQuitarLaBorra) {
  // 100 has one payer, who pays; 101 has two, so nobody is chosen; 102 none.
  guarda({{"100", "", "3M1"}, {"101", "", "3M1"}, {"102", "", ""}});
  EXPECT_EQ(lineas(), QStringList({"1003M1 1 121.00", "1013M1  121.00"}));
  EXPECT_EQ(comedor(), QStringList({"100", "101"}));
  // The same assignment again (a second form that still showed the pupils without it).
  guarda({{"100", "", "3M1"}});
  EXPECT_EQ(lineas(), QStringList({"1003M1 1 121.00", "1013M1  121.00"}));

  // The first change removes the fare; the second has the same fare before and after, and must
  // leave line and flag untouched.
  guarda({{"100", "3M1", ""}, {"101", "3M1", "3M1"}});
  EXPECT_EQ(lineas(), QStringList({"1013M1  121.00"}));
  EXPECT_EQ(comedor(), QStringList({"101"}));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

TEST_F(AsignacionServicios, LosMesesPagadosSeConservan) {
  guarda({{"100", "", "3M1"}, {"101", "", "3M1"}});
  {
    auto t = tav::dbf::Table::open(path(QStringLiteral("FACTURAC")));
    // Records count from 1, so this is the line of pupil 100, the first one saved.
    t->lockRecord(1);
    auto r = t->read(1);
    r.setValue(QStringLiteral("P_SEP"), true);
    t->update(r);
    t->unlockRecord(1);
  }
  // A change of fare keeps September as it was paid and bills the other months anew.
  guarda({{"100", "3M1", "3M5"}});
  const auto filas = rows(QStringLiteral("FACTURAC"));
  ASSERT_EQ(filas.size(), 2);
  EXPECT_EQ(filas[0]["EXPEDCC"].toString(), QStringLiteral("1003M5"));
  EXPECT_DOUBLE_EQ(filas[0]["SEP"].toDouble(), 12.10);
  EXPECT_DOUBLE_EQ(filas[0]["OCT"].toDouble(), 20.0);
  // One month at the old fare and nine at the new one: 12.10 + 9 x 20.00 = 192.10. September was
  // kept without ConservarPagadas, which matters only when a fare is removed.
  EXPECT_DOUBLE_EQ(filas[0]["TOTAL"].toDouble(), 192.10);
  EXPECT_TRUE(filas[0]["P_SEP"].toBool());

  // Removing both while keeping paid lines removes only the one with nothing paid.
  guarda({{"100", "3M5", ""}, {"101", "3M1", ""}}, true);
  EXPECT_EQ(lineas(), QStringList({"1003M5 1 192.10"}));
  // Without the flag the line goes, even with September paid.
  guarda({{"100", "3M5", ""}});
  EXPECT_EQ(lineas(), QStringList());
}

TEST_F(AsignacionServicios, UnGuardadoCortadoSeTerminaAlArrancar) {
  GuardadoAsignacion g;
  g.Concepto = 3;
  g.Cambios = {{"100", "", "3M1"}, {"102", "", "3M1"}};
  {
    // The first pupil done, then the process dies with the work recorded.
    tav::common::TrabajoPendiente trabajo(p.PathDatos, kTrabajoAsignacion, g.Argumentos());
    GuardadoAsignacion parte = g;
    // Drops pupil 102, so only 100 is done while the record still names both.
    parte.Cambios.removeLast();
    CompletaAsignacion(p, parte.Argumentos());
  }
  const auto abandonados = tav::common::TrabajosAbandonados(p.PathDatos);
  ASSERT_EQ(abandonados.size(), 1);
  // Repeats the whole list, including pupil 100, who must still end with a single line.
  CompletaAsignacion(p, abandonados[0].Argumentos);
  EXPECT_EQ(lineas(), QStringList({"1003M1 1 121.00", "1023M1  121.00"}));
  EXPECT_EQ(GuardadoAsignacion::DeArgumentos(g.Argumentos()).Cambios.size(), 2);
}

}  // namespace
