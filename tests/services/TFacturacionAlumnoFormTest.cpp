// The billing of one pupil: lines from fares, the payer of a new line, the paid mark by hand,
// the "Todos" view and a pupil of a group the user may not open.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "ui/DbNavigator.h"

#include "FormTestSupport.h"
#include "Instalacion.h"
#include "common/Accesos.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TFacturacionAlumnoForm.h"

using namespace tav::services;
using tav::data::TableDataset;

namespace {

// Fixture with two pupils of the same name, 20 in group A with two payers and 21 in group B with
// none. The form takes its pupil from p.ExpedActual when it is built, so a test that wants another
// one changes it beforehand.
class FacturacionAlumno : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"TARIFAS", "FACTURAC", "PAGADOR", "ALUMNOS"})
      create(QString::fromLatin1(t));
    // The fare covers September to June, so a line made from it leaves July and August without
    // amount.
    QVariantMap comedor{{"CONCEPTO", 3}, {"CODIGO", "M1"}, {"CC", "3M1"},
                        {"DESCRIPCIO", "COMEDOR"}, {"FACTURACIO", 12.10}, {"FACTURABLE", true}};
    for (const char* m : {"SEP", "OCT", "NOV", "DIC", "ENE", "FEB", "MAR", "ABR", "MAY", "JUN"})
      comedor[m] = true;
    row(QStringLiteral("TARIFAS"), comedor);
    for (const auto& [e, g] : {std::pair{"20", "A"}, {"21", "B"}})
      row(QStringLiteral("ALUMNOS"),
          {{"EXPED", e}, {"NOMBRE", "EVA"}, {"APELLIDO1", "SANZ"}, {"TURNO", "D"},
           {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", g},
           {"TNCGAAN", QStringLiteral("DESO  1  ") + g + "SANZ"}});
    row(QStringLiteral("PAGADOR"), {{"EXPED", "20"}, {"NUM", 2}, {"NOMBRE", "PADRE"}});
    row(QStringLiteral("PAGADOR"), {{"EXPED", "20"}, {"NUM", 5}, {"NOMBRE", "MADRE"}});
    p.ExpedActual = QStringLiteral("20");
  }
};

TEST_F(FacturacionAlumno, UnaLineaDeLaTarifaYSuPagoAMano) {
  TFacturacionAlumnoForm f(p);
  EXPECT_EQ(f.Nombre->text(), QStringLiteral("SANZ , EVA"));
  // The concept comes before the append, since the new line belongs to the concept on show and its
  // description is looked up among the fares.
  f.ElegirConcepto(3);
  TableDataset& l = *f.Facturac;
  l.append();
  // Only the description is typed. Posting finds the fare by it and fills in the key, the months,
  // the payer and the total.
  l.field("DESCRIPCIO")->setValue(QStringLiteral("COMEDOR"));
  l.post();
  auto filas = rows(QStringLiteral("FACTURAC"));
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0]["EXPEDCC"].toString(), QStringLiteral("203M1"));
  EXPECT_EQ(filas[0]["PAG_SEP"].toString(), QStringLiteral("2"));  // the first payer
  // July is not billed by this fare, so it gets no payer either.
  EXPECT_EQ(filas[0]["PAG_JUL"].toString(), QString());
  EXPECT_DOUBLE_EQ(filas[0]["TOTAL"].toDouble(), 121.00);

  // September paid by hand; July, with nothing billed, cannot be.
  l.edit();
  l.field("P_SEP")->setValue(true);
  // The total is worked out again on post: 121.00 less 12.10 plus 10.00 is 118.90.
  l.field("OCT")->setValue(10.0);
  l.post();
  l.edit();
  l.field("P_JUL")->setValue(true);
  EXPECT_EQ(formtest::rechazo([&] { l.post(); }),
            QStringLiteral("No se puede marcar como pagado julio: no tiene importe."));
  // A refused post leaves the row in edit with the July mark still on it. Cancelling drops the
  // mark, and the file is then read again to see that only September was saved.
  l.cancel();
  filas = rows(QStringLiteral("FACTURAC"));
  EXPECT_TRUE(filas[0]["P_SEP"].toBool());
  EXPECT_FALSE(filas[0]["P_JUL"].toBool());
  EXPECT_DOUBLE_EQ(filas[0]["TOTAL"].toDouble(), 118.90);
  f.show();
  uitest::saveScreenshot(&f, "servicios_TFacturacionAlumnoForm");

  // A description that is no fare on offer is refused.
  l.append();
  l.field("DESCRIPCIO")->setValue(QStringLiteral("PISCINA"));
  EXPECT_EQ(formtest::rechazo([&] { l.post(); }), QString::fromUtf8("Descripción no válida"));
  l.cancel();

  // "Todos": the paid mark can be taken off, the amounts cannot change, nothing is added.
  f.ElegirConcepto(TFacturacionAlumnoForm::kTodos);
  EXPECT_FALSE(formtest::rechazo([&] { l.append(); }).isEmpty());
  l.edit();
  // The amount is refused as soon as it is set, not on post. The row stays in edit, so the paid
  // mark can still be taken off and posted.
  EXPECT_FALSE(formtest::rechazo([&] { l.field("OCT")->setValue(1.0); }).isEmpty());
  l.field("P_SEP")->setValue(false);
  l.post();
  EXPECT_FALSE(rows(QStringLiteral("FACTURAC"))[0]["P_SEP"].toBool());
}

TEST_F(FacturacionAlumno, BorrarUnaLineaCobradaPreguntaAntes) {
  // The line is in the file before the form opens, with September already paid, which is what
  // makes the deletion ask.
  row(QStringLiteral("FACTURAC"), {{"EXPED", "20"}, {"CONCEPTO", 3}, {"CC", "3M1"},
                                   {"EXPEDCC", "203M1"}, {"DESCRIPCIO", "COMEDOR"},
                                   {"SEP", 12.10}, {"P_SEP", true}, {"TOTAL", 12.10}});
  TFacturacionAlumnoForm f(p);
  f.ElegirConcepto(3);
  sink->answers = {tav::ui::Button::No};
  // Answering No makes remove fail with a message instead of returning quietly, and the line
  // stays.
  EXPECT_FALSE(formtest::rechazo([&] { f.Facturac->remove(); }).isEmpty());
  EXPECT_EQ(rows(QStringLiteral("FACTURAC")).size(), 1);
  sink->answers = {tav::ui::Button::Yes};
  f.Facturac->remove();
  EXPECT_EQ(rows(QStringLiteral("FACTURAC")).size(), 0);
}

TEST_F(FacturacionAlumno, AbiertoSoloLecturaSigueSiendoloYCerrarGuardaLoPendiente) {
  row(QStringLiteral("FACTURAC"), {{"EXPED", "20"}, {"CONCEPTO", 3}, {"CC", "3M1"},
                                   {"EXPEDCC", "203M1"}, {"DESCRIPCIO", "COMEDOR"},
                                   {"SEP", 12.10}, {"TOTAL", 12.10}});
  {
    TFacturacionAlumnoForm f(p);
    // Read-only access is set on the finished form, before any concept is chosen. The changes of
    // concept that follow must not undo it, and the textbooks button must stay disabled too.
    tav::common::SoloLectura(tav::common::AccesoLectura, &f);
    f.ElegirConcepto(2);
    f.ElegirConcepto(3);  // choosing a concept does not make the lines writable again
    EXPECT_FALSE(formtest::rechazo([&] { f.Facturac->edit(); }).isEmpty());
    f.ElegirConcepto(5);
    EXPECT_FALSE(f.BotonLibros->isEnabled());
  }
  {
    // The closing button keeps a line being edited: it is saved, not dropped.
    TFacturacionAlumnoForm f(p);
    f.ElegirConcepto(3);
    f.Facturac->edit();
    f.Facturac->field("P_SEP")->setValue(true);
    // There is no post before this: the edited row is still pending, and closing is what writes
    // it.
    f.reject();
  }
  EXPECT_TRUE(rows(QStringLiteral("FACTURAC"))[0]["P_SEP"].toBool());
}

TEST_F(FacturacionAlumno, VisionParcialYSumasDelPie) {
  // The first two lines add up to 1210.00 + 24.50 = 1234.50. The line of concept 2 below adds 5.00
  // only when all concepts are shown, giving 1239.50.
  for (const auto& [cc, total] : {std::pair{"3M1", 1210.0}, {"3M2", 24.5}})
    row(QStringLiteral("FACTURAC"), {{"EXPED", "20"}, {"CONCEPTO", 3}, {"CC", cc},
                                     {"EXPEDCC", QStringLiteral("20") + cc}, {"SEP", total},
                                     {"TOTAL", total}});
  row(QStringLiteral("FACTURAC"), {{"EXPED", "20"}, {"CONCEPTO", 2}, {"SEP", 5.0}, {"TOTAL", 5.0}});
  TFacturacionAlumnoForm f(p);
  f.ElegirConcepto(3);
  f.VisionCompleta(false);
  // The full view has 2 + 3 * 12 = 38 columns. The partial one has 14, which is 2 + 12.
  EXPECT_EQ(f.Rejilla->columns().size(), 14);
  // The footer is refreshed by hand before its text is read, and again after the concept changes.
  f.Rejilla->refreshFooter();
  EXPECT_EQ(f.Rejilla->footerText(f.Rejilla->columnOf("TOTAL")), QStringLiteral("1.234,50"));
  EXPECT_EQ(f.Rejilla->footerText(f.Rejilla->columnOf("SEP")), QStringLiteral("1.234,50"));
  f.ElegirConcepto(TFacturacionAlumnoForm::kTodos);
  f.Rejilla->refreshFooter();
  EXPECT_EQ(f.Rejilla->footerText(f.Rejilla->columnOf("TOTAL")), QStringLiteral("1.239,50"));
  f.VisionCompleta(true);
  EXPECT_EQ(f.Rejilla->columns().size(), 2 + 3 * 12);
}

TEST_F(FacturacionAlumno, DesdeElMenuSeRecorrenLosAlumnos) {
  {
    TFacturacionAlumnoForm f(p);  // opened for pupil 20: no searches, no moving
    EXPECT_TRUE(f.BotonBuscar->isHidden());
    EXPECT_FALSE(f.NavegadorAlumnos->isEnabled());
  }
  // With no current pupil the form opens for browsing, with the search button shown.
  p.ExpedActual.clear();
  TFacturacionAlumnoForm f(p);
  EXPECT_FALSE(f.BotonBuscar->isHidden());
  // Sorting by number makes pupil 21 the last one. Both pupils have the same name, so the number
  // and the group tell whether the form really moved.
  f.OrdenarAlumnos(QStringLiteral("EXPED"));
  f.Alumnos->last();
  EXPECT_EQ(f.Nombre->text(), QStringLiteral("SANZ , EVA"));
  EXPECT_EQ(f.Alumnos->field("EXPED")->asString().trimmed(), QStringLiteral("21"));
  EXPECT_TRUE(f.Datos->text().contains(QStringLiteral("1-B")));
}

TEST_F(FacturacionAlumno, UnGrupoNoPermitidoNoSeMuestraNiSeCambia) {
  // The user may open only group A of 1st of ESO, while pupil 21 is in group B. Both values must
  // be set before the form is built, because the refusal is already there right after
  // construction.
  p.Grupos = QStringLiteral("G(D,ESO,1,A)");
  p.ExpedActual = QStringLiteral("21");
  TFacturacionAlumnoForm f(p);
  EXPECT_FALSE(f.LineasEditables());
  EXPECT_EQ(messages(),
            QStringList({"El usuario actual no tiene permitido el acceso a este grupo"}));
  // Choosing a concept must not open the lines for writing: the append is still refused.
  f.ElegirConcepto(3);
  EXPECT_FALSE(formtest::rechazo([&] { f.Facturac->append(); }).isEmpty());
}

}  // namespace
