// "Control de Asistencia Personal No Docente": periods over any day with the cause's whole-day
// rule, the month-by-month summary in days and personal-matter days, the rules of a row typed by
// hand, the person's search, the read-only level and the printout.
#include <gtest/gtest.h>

#include <QComboBox>
#include <algorithm>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Accesos.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "staff/TFaltasNoDocentesForm.h"
#include "staff/TPeriodoForm.h"
#include "staff/TQuitarPeriodoForm.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/SearchDialog.h"

namespace {

using tav::common::FolderKind;
using tav::data::TableDataset;
using tav::staff::TFaltasNoDocentesForm;
using tav::staff::TPeriodoForm;
using tav::staff::TQuitarPeriodoForm;

// The fixture builds a small school with two non-teaching staff members, and the tests drive the
// absence form through its own handlers. Data goes in through falta or through the form's dialogs,
// which are answered by a function put in MostrarDialogo instead of being shown. Results are read
// back twice: from the stored FALTASND rows with faltasDe, and from the form's month summary with
// resumen. Most checks rest on a full day being 7 hours, and on the summary following each change
// to the person or the rows.
class FaltasNoDocentes : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    // The tables have to exist before any row is added to them, so they are created first.
    for (const char* t : {"NODOCENT", "FALTASND", "CENTRO"}) create(t);
    registrarCurso(2025, "A", kRutaDatos, true);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "TOLEDO"}});
    row("NODOCENT", {{"CLAVE", "A01"},
                     {"NOMBRE", "SERRANO PASCUAL, ROSA"},
                     {"SEXO", "M"},
                     {"NRP1", "5012345A0001"},
                     {"DIRECCIO1", "CALLE ANCHA, 9"},
                     {"LOCALIDAD1", "TOLEDO"},
                     {"DPOSTAL1", "45002"}});
    // By name this person comes before A01, although the key C01 comes after it. The navigator
    // tests depend on it: First lands on C01 and Last on A01.
    row("NODOCENT", {{"CLAVE", "C01"}, {"NOMBRE", "BLANCO IGLESIAS, MANUEL"}, {"SEXO", "H"}});
  }

  // Takes the other fields by value, so the three key fields can be added without touching the
  // caller's map.
  void falta(const char* clave, const QDate& d, QVariantMap otros) {
    otros["CLAVE"] = clave;
    otros["FECHA"] = d;
    // A negative width pads on the right: A01 becomes four characters, giving "A01 20251006" for 6
    // October. This is the same form that the first test expects from rows written by the form
    // itself.
    otros["CLAVEFECHA"] = QStringLiteral("%1%2").arg(clave, -4).arg(d.toString("yyyyMMdd"));
    row("FALTASND", otros);
  }

  // The form on person `clave` (found with the search) and month `mes` of 2025.
  std::unique_ptr<TFaltasNoDocentesForm> abrir(const char* clave = "A01", int mes = 10) {
    auto f = std::make_unique<TFaltasNoDocentesForm>(p);
    // A fixed day keeps the default date of a new row the same whenever the tests run.
    f->Hoy = [] { return QDate(2025, 10, 11); };  // a Saturday
    // The list counts from 0, so month 10 is entry 9.
    f->MesComboBox->setCurrentIndex(mes - 1);
    f->AnoEdit->setValue(2025);
    // The key search needs the dataset ordered by CLAVE. The order goes back to NOMBRE before the
    // person is taken up, because moving to the first or last person is expected to follow the
    // names.
    f->Personas->setTagName("CLAVE");
    f->Personas->findKey(clave);
    f->Personas->setTagName("NOMBRE");
    f->PersonaMostrada();
    return f;
  }

  void periodo(TFaltasNoDocentesForm& f, const QDate& desde, const QDate& hasta,
               const char* causa, bool justificada = false) {
    // Everything is captured by copy because the function stays in the form after this method
    // returns. The cast to a reference throws if the form opens some other dialog, so a wrong
    // dialog cannot pass unnoticed.
    f.MostrarDialogo = [=](QDialog& d) {
      auto& i = dynamic_cast<TPeriodoForm&>(d);
      i.Fechas.Desde->setDate(desde);
      i.Fechas.Hasta->setDate(hasta);
      i.JustificadasCheckBox->setChecked(justificada);
      // The cause is looked up by its code, not by the text displayed. A code that is not in the
      // list gives -1, which leaves no cause selected.
      i.wwCausaDBComboBox->setCurrentIndex(i.wwCausaDBComboBox->findData(causa));
      i.BotonAceptar->click();
      return d.result();
    };
    // The handler opens the dialog during this call, so the answer must already be in place.
    f.IncluirPeriodoClick();
  }

  // The person's rows as "date|hours|whole day|justified|cause".
  QStringList faltasDe(const char* clave) const {
    QStringList out;
    for (const QVariantMap& r : rows("FALTASND"))
      if (r.value("CLAVE") == clave)
        out << QStringList{r.value("FECHA").toDate().toString("dd/MM"),
                           QString::number(r.value("HORAS").toDouble()),
                           r.value("DIA_ENTERO").toBool() ? "E" : "-",
                           r.value("JUSTIFICAD").toBool() ? "J" : "-",
                           r.value("CAUSA").toString()}
                   .join('|');
    // Sorts as text with the day first, so the order is by date only while the rows belong to one
    // month.
    std::sort(out.begin(), out.end());
    return out;
  }

  // The summary's months with something in them, as "month days moscosos".
  static QStringList resumen(TFaltasNoDocentesForm& f) {
    // A month is left out only when both fields are null; a stored zero would still be listed. The
    // number is the place in the school year, so October is 2 and May is 9. In "2 Octubre 4/"
    // nothing follows the slash because MOSCOSOS is null.
    QStringList out;
    f.Resumen->forEachRow([&] {
      if (!f.Resumen->field("TOTALES")->isNull() || !f.Resumen->field("MOSCOSOS")->isNull())
        out << QStringLiteral("%1 %2 %3")
                   .arg(f.Resumen->field("nMes")->asInteger())
                   .arg(f.Resumen->field("Mes")->asString().trimmed())
                   .arg(f.Resumen->field("TOTALES")->asString() + "/" +
                        f.Resumen->field("MOSCOSOS")->asString());
      return true;
    });
    return out;
  }
};

TEST_F(FaltasNoDocentes, APeriodCoversEveryDayAndTheCauseMakesJustifiedWholeDays) {
  auto f = abrir();
  EXPECT_EQ(f->windowTitle(), "Control de Asistencia Personal No Docente");
  EXPECT_EQ(f->NombreLabel->text(), "SERRANO PASCUAL, ROSA");
  // Friday to Monday, the weekend included; cause A although JUSTIFICADAS was not ticked.
  periodo(*f, QDate(2025, 10, 3), QDate(2025, 10, 6), "A");
  // A medical visit: rows without hours, not whole days.
  periodo(*f, QDate(2025, 10, 8), QDate(2025, 10, 9), "D");
  // 3 to 6 October gives four rows of 7 hours, Saturday and Sunday among them. The two visits are
  // stored with neither the whole-day nor the justified mark.
  EXPECT_EQ(faltasDe("A01"), (QStringList{"03/10|7|E|J|A", "04/10|7|E|J|A", "05/10|7|E|J|A",
                                          "06/10|7|E|J|A", "08/10|0|-|-|D", "09/10|0|-|-|D"}));
  EXPECT_EQ(rows("FALTASND").value(0).value("CLAVEFECHA"), "A01 20251003");
  // Only the four whole days add up; the two rows without hours contribute nothing, though they
  // are among the six records of the grid.
  EXPECT_EQ(resumen(*f), QStringList{"2 Octubre 4/"});
  EXPECT_EQ(f->TotalDias(), 4);
  EXPECT_EQ(f->Faltas->recordCount(), 6);
  // Removed after the question: the person's rows inside the period only, the summary anew.
  sink->answers << tav::ui::Button::Yes;
  // Replaces the answer left by periodo, whose cast would throw on this other dialog.
  f->MostrarDialogo = [](QDialog& d) {
    auto& q = dynamic_cast<TQuitarPeriodoForm&>(d);
    q.Fechas.Desde->setDate(QDate(2025, 10, 5));
    q.Fechas.Hasta->setDate(QDate(2025, 10, 8));
    q.BotonAceptar->click();
    return d.result();
  };
  f->BorrarPeriodoClick();
  // Both ends of the period are included: the 5th, 6th and 8th go, while the 9th, one day past the
  // end, stays. Two whole days remain in the total.
  EXPECT_EQ(faltasDe("A01"), (QStringList{"03/10|7|E|J|A", "04/10|7|E|J|A", "09/10|0|-|-|D"}));
  EXPECT_EQ(f->TotalDias(), 2);
}

TEST_F(FaltasNoDocentes, TheSummaryCountsDaysAndPersonalMatterDaysBySchoolMonth) {
  falta("A01", QDate(2025, 10, 6), {{"HORAS", 3.5}});
  falta("A01", QDate(2025, 10, 7), {{"HORAS", 1.0}});
  // Marked as a whole day with only 2 hours, to show that the mark wins: it counts as 1 day and
  // not as 2/7.
  falta("A01", QDate(2025, 10, 8), {{"HORAS", 2.0}, {"DIA_ENTERO", true}});
  // Personal-matter days count only when justified, as in the printout.
  falta("A01", QDate(2026, 5, 4), {{"HORAS", 7.0}, {"DIA_ENTERO", true}, {"CAUSA", "G"}});
  falta("A01", QDate(2026, 5, 5),
        {{"HORAS", 7.0}, {"DIA_ENTERO", true}, {"CAUSA", "G"}, {"JUSTIFICAD", true}});
  // Same month but another person; it must not leak into the summary of A01.
  falta("C01", QDate(2025, 10, 6), {{"HORAS", 7.0}, {"DIA_ENTERO", true}});
  auto f = abrir();
  // October is 3.5/7 = 0.5, plus 1/7 = 0.14, plus 1 for the whole day: 1.64. In May both days
  // count as absences, but only the justified one as a personal-matter day, hence 2/1.
  EXPECT_EQ(resumen(*f), (QStringList{"2 Octubre 1,64/", "9 Mayo 2/1"}));
  // The comparison is exact, so the total has to come rounded to two decimals: 1.64 + 2 = 3.64.
  EXPECT_EQ(f->TotalDias(), 3.64);
  EXPECT_EQ(f->TotalMoscosos(), 1);
  EXPECT_EQ(f->EstadGrid->footerText(1), "3,64");
  EXPECT_EQ(f->EstadGrid->footerText(2), "1");
  // Twelve months from September.
  QStringList meses;
  f->Resumen->forEachRow([&] {
    meses << f->Resumen->field("Mes")->asString().trimmed();
    return true;
  });
  EXPECT_EQ(meses.first(), "Septiembre");
  EXPECT_EQ(meses.value(4), "Enero");
  EXPECT_EQ(meses.last(), "Agosto");
  // Another person: his own summary.
  f->ProfesoresDBNavigator->click(tav::ui::NavButton::First);
  EXPECT_EQ(f->NombreLabel->text(), "BLANCO IGLESIAS, MANUEL");
  EXPECT_EQ(resumen(*f), QStringList{"2 Octubre 1/"});
}

TEST_F(FaltasNoDocentes, RowsTypedByHandFollowTheWholeDayAndCauseRules) {
  auto f = abrir();
  TableDataset& t = *f->Faltas;
  t.append();  // today a Saturday: any day may be recorded here
  // The date proposed comes from the fixed day set in abrir.
  EXPECT_EQ(t.field("FECHA")->asDate(), QDate(2025, 10, 11));
  EXPECT_FALSE(t.field("DIA_ENTERO")->asBoolean());
  EXPECT_TRUE(t.field("HORAS")->isNull());
  EXPECT_EQ(f->LabelFecha->text(), "Sábado, 11");
  t.field("HORAS")->setValue(2.0);
  t.field("CAUSA")->setValue("F");  // some hours: nothing else changes
  EXPECT_EQ(t.field("HORAS")->asFloat(), 2);
  EXPECT_FALSE(t.field("JUSTIFICAD")->asBoolean());
  t.field("JUSTIFICAD")->setValue(true);
  t.field("CAUSA")->clear();
  // A justified row without a cause is refused with this message, and the row stays in edition so
  // that the cause can still be entered.
  EXPECT_EQ(formtest::rechazo([&] { f->BotonOkClick(); }),
            "Es obligado introducir la causa de la Falta Justificada");
  EXPECT_TRUE(t.isEditing());
  // Choosing this cause on the justified row ticks the whole day and replaces the 2 hours typed
  // before with 7.
  t.field("CAUSA")->setValue("H");
  EXPECT_TRUE(t.field("DIA_ENTERO")->asBoolean());
  EXPECT_EQ(t.field("HORAS")->asFloat(), 7);
  t.field("DIA_ENTERO")->setValue(false);  // the hours stay
  EXPECT_EQ(t.field("HORAS")->asFloat(), 7);
  t.field("HORAS")->setValue(3.5);
  f->BotonOkClick();
  // The 3.5 hours typed after the cause survive saving, so the cause rule acts when the field
  // changes and not again on storing. The half day appears as 0,5 in the summary.
  EXPECT_EQ(faltasDe("A01"), QStringList{"11/10|3.5|-|J|H"});
  EXPECT_EQ(resumen(*f), QStringList{"2 Octubre 0,5/"});
  f->BotonOkClick();  // nothing being edited: nothing happens
  EXPECT_EQ(rows("FALTASND").size(), 1);
}

TEST_F(FaltasNoDocentes, TheSearchMakesAPersonCurrentWithTheMonthShown) {
  // Both people have one row in November, so the count alone would not tell them apart; the date
  // checked at the end does.
  falta("A01", QDate(2025, 11, 3), {{"HORAS", 7.0}, {"DIA_ENTERO", true}});
  falta("C01", QDate(2025, 11, 4), {{"HORAS", 1.0}});
  auto f = abrir("C01", 11);
  // Moves away to A01 first, so that the search really has to change the person.
  f->ProfesoresDBNavigator->click(tav::ui::NavButton::Last);
  f->MostrarDialogo = [](QDialog& d) {
    auto& s = dynamic_cast<tav::ui::SearchDialog&>(d);
    s.search("BLA");
    d.accept();
    return d.result();
  };
  f->BotonBuscarClick();
  EXPECT_EQ(f->NombreLabel->text(), "BLANCO IGLESIAS, MANUEL");
  EXPECT_EQ(f->Faltas->recordCount(), 1);
  EXPECT_EQ(f->Faltas->field("FECHA")->asDate(), QDate(2025, 11, 4));
}

TEST_F(FaltasNoDocentes, ReadOnlyRefusesEveryChangeAndStillSummarises) {
  falta("A01", QDate(2025, 10, 6), {{"HORAS", 3.5}});
  auto f = std::make_unique<TFaltasNoDocentesForm>(p);
  // Applied before choosing month and person, so the checks below also prove that moving about and
  // summarising work under the restriction.
  tav::common::SoloLectura(2, f.get());
  f->MesComboBox->setCurrentIndex(9);
  f->AnoEdit->setValue(2025);
  f->ProfesoresDBNavigator->click(tav::ui::NavButton::Last);
  EXPECT_EQ(f->ClaveActual(), "A01");
  EXPECT_EQ(f->Faltas->recordCount(), 1);
  EXPECT_EQ(resumen(*f), QStringList{"2 Octubre 0,5/"});
  for (QPushButton* b : {f->IncluirPeriodo, f->BorrarPeriodo, f->BotonOk})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  // The dataset itself refuses changes, not just the disabled buttons, so the keyboard or the grid
  // cannot get round them.
  EXPECT_FALSE(formtest::rechazo([&] { f->Faltas->append(); }).isEmpty());
  EXPECT_FALSE(formtest::rechazo([&] { f->Faltas->remove(); }).isEmpty());
  EXPECT_EQ(rows("FALTASND").size(), 1);
  // Ownership leaves f here; from now on the form is reached only through mostrado.
  auto mostrado = formtest::mostrar(f.release());
  EXPECT_TRUE(mostrado->BotonOk->isHidden());
  EXPECT_FALSE(mostrado->IncluirPeriodo->isEnabled());
}

// Counterpart of the read-only test: with no restriction applied, the same button is visible and
// enabled once the form is shown.
TEST_F(FaltasNoDocentes, FullAccessShowsSaving) {
  auto f = formtest::mostrar(new TFaltasNoDocentesForm(p));
  EXPECT_FALSE(f->BotonOk->isHidden());
  EXPECT_TRUE(f->BotonOk->isEnabled());
}

TEST_F(FaltasNoDocentes, PrintsTheDaysWithPersonalMatterDaysCountedOnlyWhenJustified) {
  falta("A01", QDate(2025, 10, 6), {{"HORAS", 3.5}, {"CAUSA", "D"}, {"JUSTIFICAD", true}});
  falta("A01", QDate(2025, 10, 7),
        {{"HORAS", 7.0}, {"DIA_ENTERO", true}, {"CAUSA", "G"}, {"JUSTIFICAD", true}});
  falta("A01", QDate(2025, 10, 8), {{"HORAS", 7.0}, {"DIA_ENTERO", true}, {"CAUSA", "G"}});
  auto f = abrir();
  // Printing fills the workstation tables TemFNoD0, with the person, and TemFNoD1, with one line
  // per absence; the checks read both.
  f->BotonImprimirInforme->click();
  EXPECT_EQ(servicios.informes, QStringList{"FaltND.TLF"});
  EXPECT_EQ(rows("TemFNoD0", FolderKind::Workstation).value(0).value("NOMBRE"),
            "SERRANO PASCUAL, ROSA");
  QStringList lineas;
  for (const QVariantMap& r : rows("TemFNoD1", FolderKind::Workstation))
    lineas << QStringList{r.value("FECHA").toDate().toString("dd/MM"),
                         QString::number(r.value("TOTALES").toDouble()),
                         r.value("CAUSA").toString(),
                         QString::number(r.value("MOSCOSOS").toInt())}
                  .join('|');
  std::sort(lineas.begin(), lineas.end());
  // The 8th has cause G but is not justified: it still counts as one day, yet its cause text is
  // blank and it adds no personal-matter day.
  EXPECT_EQ(lineas, (QStringList{"06/10|0.5|Visita médica|0",
                                 "07/10|1|Asuntos Particulares (MOSCOSOS)|1", "08/10|1||0"}));

  // The report is generated from the program folder, so its definition is copied there first.
  // Without it the rest makes no sense, hence the assertion that ends the test.
  ASSERT_TRUE(
      QFile::copy(tavtest::kProgramaConstruido + "/FaltND.TLF", p.PathPrograma + "FaltND.TLF"));
  const QString pdf =
      informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + "FaltND.TLF"));
  // The totals follow from the three rows: 0,50 + 1,00 + 1,00 = 2,50 days, of which two rows are
  // justified and one is a justified personal-matter day.
  EXPECT_TRUE(informetest::enOrden(
      pdf, {"IES RIBERA DEL TAJO", "Faltas de Asistencia del Personal No Docente",
            "SERRANO PASCUAL, ROSA", "A01", "5012345A0001", "CALLE ANCHA, 9", "Fecha", "Días",
            "06/10/2025", "3,5", "0,50", "Visita médica", "07/10/2025", "1,00",
            "Asuntos Particulares (MOSCOSOS)", "08/10/2025", "Total días: 2,50",
            "Asuntos particulares: 1", "Días anotados: 3", "Justificados: 2"}));
  EXPECT_EQ(pdf.count('\f'), 1);
}

// Holds no expectations: it only saves a picture, with a half day and an unjustified whole day to
// fill the grid.
TEST_F(FaltasNoDocentes, Picture) {
  falta("A01", QDate(2025, 10, 6), {{"HORAS", 3.5}, {"CAUSA", "D"}, {"JUSTIFICAD", true}});
  falta("A01", QDate(2025, 10, 7), {{"HORAS", 7.0}, {"DIA_ENTERO", true}, {"CAUSA", "G"}});
  auto f = formtest::mostrar(abrir().release());
  uitest::saveScreenshot(f.get(), "TFaltasNoDocentesForm");
}

}  // namespace
