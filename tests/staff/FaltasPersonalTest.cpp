// What both staff attendance forms share: the whole-hour rounding, the day equivalents, the keys
// and texts, and the two period dialogs with their checks and the hand-over they leave.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "FormTestSupport.h"
#include "common/Clipper.h"
#include "staff/FaltasPersonal.h"
#include "staff/TPeriodoForm.h"
#include "staff/TQuitarPeriodoForm.h"
#include "ui/DbDateEdit.h"

namespace {

using tav::staff::PeriodoFaltas;
using tav::staff::TPeriodoForm;
using tav::staff::TQuitarPeriodoForm;

// A half goes to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4; other fractions go to
// the nearest whole number. Ordinary rounding would fail on 2.5, 0.5 and 12.5.
TEST(FaltasPersonal, HoursBecomeWholeWithHalvesToTheEvenHour) {
  const std::pair<double, double> casos[] = {{2.5, 2},  {3.5, 4}, {0.5, 0},  {1.5, 2},
                                             {12.5, 12}, {2.4, 2}, {2.6, 3}, {4, 4},
                                             {-0.5, 0},  {0, 0}};
  for (const auto& [horas, entero] : casos)
    EXPECT_EQ(tav::common::Clipper::RedondeaPar(horas), entero) << horas;
}

// The partial absences fit a day of seven hours rounded to two decimals: 3.5 / 7 = 0.5 and 1 / 7 =
// 0.142… becomes 0.14. The first argument set to true bypasses the hours.
TEST(FaltasPersonal, DayEquivalentsAndSchoolYearMonths) {
  using tav::staff::DiasEquivalentes;
  EXPECT_EQ(DiasEquivalentes(false, 3.5), 0.5);
  EXPECT_EQ(DiasEquivalentes(false, 1), 0.14);
  EXPECT_EQ(DiasEquivalentes(false, 0), 0);
  EXPECT_EQ(DiasEquivalentes(true, 2), 1);  // a whole day whatever its hours
  // Indexed by calendar month, with entry 0 as filler. September is the first month of the school
  // year, so January is the fifth and August the twelfth.
  const int meses[13] = {0, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(tav::staff::MesEscolar(m), meses[m]) << m;
}

TEST(FaltasPersonal, KeysTextsAndCauses) {
  using namespace tav::staff;
  // The code is filled to four characters and the date written year first, so keys sort by person
  // and then by day.
  EXPECT_EQ(ClaveFecha("AB", QDate(2025, 10, 6)), "AB  20251006");
  EXPECT_EQ(ClaveFecha("ABC", QDate(2025, 1, 9)), "ABC 20250109");
  EXPECT_EQ(ClaveFecha("ABCD", QDate(2025, 12, 31)), "ABCD20251231");
  EXPECT_EQ(TextoDia(QDate(2025, 10, 8)), "Miércoles, 8");
  EXPECT_EQ(TextoDia(QDate(2025, 10, 11)), "Sábado, 11");
  EXPECT_EQ(NumeroCorto(12), "12");
  // Decimal comma, no closing zeros, and no separator for thousands.
  EXPECT_EQ(NumeroCorto(6.5), "6,5");
  EXPECT_EQ(NumeroCorto(0.25), "0,25");
  EXPECT_EQ(NumeroCorto(1234.5), "1234,5");

  EXPECT_EQ(CausasFormulario(false).size(), 6);
  EXPECT_EQ(CausasFormulario(true).size(), 8);
  EXPECT_EQ(CausasFormulario(true).last().first, "COMPENSACIÓN");
  // The texts are tied to their position in the list, so inserting a cause in the middle would
  // shift these indices.
  EXPECT_EQ(CausasPeriodo().value(1).first, "NACIMIENTO HIJO, MUERTE FAMILIAR, ...");
  EXPECT_EQ(CausasPeriodo().value(4).first, "BAJA POR ENFERMEDAD");
  EXPECT_EQ(CausasPeriodo().size(), 6);
  EXPECT_EQ(CausaImpresa("C", false), "Deber inexcusable de carácter público o personal");
  EXPECT_EQ(CausaImpresa("G", true), "Asuntos Particulares (MOSCOSOS)");
  EXPECT_EQ(CausaImpresa("G", false), "");  // not a teacher's cause
  EXPECT_EQ(CausaImpresa("", true), "");
}

// Uses the installation only for its surroundings, above all messages(), which collects the
// warnings the dialogs give.
class DialogosPeriodo : public tavtest::Instalacion {};

TEST_F(DialogosPeriodo, StartOnTheMonthSoFarWithCauseAAndAcceptHandsEverythingOver) {
  PeriodoFaltas per;
  // The dialog writes its answer into per, which must therefore outlive it.
  TPeriodoForm d(per);
  const QDate hoy = QDate::currentDate();
  EXPECT_EQ(d.windowTitle(), "FALTAS: Periodo a Incluir");
  EXPECT_EQ(d.Fechas.Desde->date(), QDate(hoy.year(), hoy.month(), 1));
  EXPECT_EQ(d.Fechas.Hasta->date(), hoy);
  EXPECT_EQ(d.wwCausaDBComboBox->currentData().toString(), "A");
  EXPECT_TRUE(d.JustificanteCheckBox->isEnabled());

  d.Fechas.Desde->setDate(QDate(2025, 10, 3));
  d.Fechas.Hasta->setDate(QDate(2025, 10, 7));
  d.HuelgaCheckBox->click();  // not justified: no document
  // The strike click is what switches the document box off here. From then on the box follows the
  // justified tick: on at the first click, off at the second.
  EXPECT_FALSE(d.JustificanteCheckBox->isEnabled());
  d.JustificadasCheckBox->click();
  EXPECT_TRUE(d.JustificanteCheckBox->isEnabled());
  d.JustificanteCheckBox->click();
  d.JustificadasCheckBox->click();  // unticked again: the tick stays, the box is off
  EXPECT_FALSE(d.JustificanteCheckBox->isEnabled());
  EXPECT_TRUE(d.JustificanteCheckBox->isChecked());
  d.wwCausaDBComboBox->setCurrentIndex(d.wwCausaDBComboBox->findData("D"));
  d.SustitucionEdit->setText("LÓPEZ, ANA");
  d.ObservacionesEdit->setText("REVISIÓN");
  // Set to the opposite value first, so that the false read below can only come from accepting.
  per.Cancelado = true;
  d.BotonAceptar->click();

  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(per.Cancelado);
  EXPECT_EQ(per.Desde, QDate(2025, 10, 3));
  EXPECT_EQ(per.Hasta, QDate(2025, 10, 7));
  EXPECT_FALSE(per.Justificada);
  EXPECT_TRUE(per.Justificante);  // handed over although the box is off
  EXPECT_TRUE(per.Huelga);
  EXPECT_FALSE(per.Sustituido);
  EXPECT_EQ(per.Causa, "D");  // kept although not justified
  EXPECT_EQ(per.Sustitucion, "LÓPEZ, ANA");
  EXPECT_EQ(per.Observaciones, "REVISIÓN");
}

// One PeriodoFaltas passes through three dialogs in turn, and messages() keeps growing across
// them, which is why the expected texts are at 0, 1 and 2.
TEST_F(DialogosPeriodo, RefusalsKeepTheDialogOpenAndAnyOtherExitCancels) {
  PeriodoFaltas per;
  {
    TPeriodoForm d(per);
    // Without showing the dialog, isVisible would be false from the start and could not prove that
    // a refusal leaves it open.
    d.show();
    d.Fechas.Desde->setDate(QDate(2025, 10, 8));
    d.Fechas.Hasta->setDate(QDate(2025, 10, 7));
    d.BotonAceptar->click();
    EXPECT_EQ(messages().value(0), "Intervalo temporal incorrecto");
    EXPECT_TRUE(d.isVisible());

    d.Fechas.Hasta->setDate(QDate(2025, 10, 9));
    // The justified box starts unticked, so one click turns it on, and with it the demand for a
    // cause.
    d.JustificadasCheckBox->click();
    d.wwCausaDBComboBox->setCurrentIndex(0);  // cleared
    d.BotonAceptar->click();
    EXPECT_EQ(messages().value(1), "Es obligado introducir la causa de la Falta Justificada");
    EXPECT_TRUE(d.isVisible());
    // Both refusals came before anything was written, so the date is still the null one it was
    // created with.
    EXPECT_EQ(per.Desde, QDate());  // nothing handed over

    per.Cancelado = false;
    d.close();  // the window's X
    EXPECT_TRUE(per.Cancelado);
  }
  // per arrives with Cancelado true from the closed dialog, so accepting here has to clear it.
  TQuitarPeriodoForm q(per);
  EXPECT_EQ(q.windowTitle(), "FALTAS: Periodo a Eliminar");
  q.show();
  q.Fechas.Desde->setDate(QDate(2025, 10, 9));
  q.Fechas.Hasta->setDate(QDate(2025, 10, 1));
  q.BotonAceptar->click();
  EXPECT_EQ(messages().value(2), "Intervalo temporal incorrecto");
  q.Fechas.Hasta->setDate(QDate(2025, 10, 20));
  q.BotonAceptar->click();
  EXPECT_FALSE(per.Cancelado);
  EXPECT_EQ(per.Desde, QDate(2025, 10, 9));
  EXPECT_EQ(per.Hasta, QDate(2025, 10, 20));
  TQuitarPeriodoForm otra(per);
  otra.show();
  otra.BotonCancelar->click();
  EXPECT_TRUE(per.Cancelado);
}

// Asserts nothing; it only shows both dialogs in their initial state and saves their images.
TEST_F(DialogosPeriodo, Pictures) {
  PeriodoFaltas per;
  TPeriodoForm d(per);
  d.show();
  uitest::saveScreenshot(&d, "TPeriodoForm");
  TQuitarPeriodoForm q(per);
  q.show();
  uitest::saveScreenshot(&q, "TQuitarPeriodoForm");
}

}  // namespace
