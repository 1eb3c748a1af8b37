// "Profesores. Faltas de Asistencia ": the teacher chosen with the month's rows, the hours of new
// and dated rows, the periods added over weekends and holidays and removed, the rules of a saved
// row, the totals, the read-only level and the printout.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QComboBox>
#include <algorithm>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Accesos.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "staff/TFaltasProfesoresForm.h"
#include "staff/TPeriodoForm.h"
#include "staff/TQuitarPeriodoForm.h"
#include "ui/DbDateEdit.h"
#include "ui/DbNavigator.h"

namespace {

using tav::common::FolderKind;
using tav::data::TableDataset;
using tav::staff::TFaltasProfesoresForm;
using tav::staff::TPeriodoForm;
using tav::staff::TQuitarPeriodoForm;

// October 2025: Friday 3, Monday 6, Wednesday 8; Monday 13 is a holiday.
const QDate kHoy(2025, 10, 8);

struct Periodo {
  QDate desde, hasta;
  bool justificada = false;
  const char* causa = "A";
  bool huelga = false;
  const char* sustituto = "";
};

class FaltasProfesores : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"PROFESOR", "FALTASP", "NOLECT", "CENTRO"}) create(t);
    registrarCurso(2025, "A", kRutaDatos, true);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "TOLEDO"}});
    row("NOLECT", {{"DESDENL", QDate(2025, 10, 13)},
                   {"HASTANL", QDate(2025, 10, 13)},
                   {"TEXTONL", "Puente del Pilar"}});
    // Two teachers of the same name, told apart by their codes, and one of an earlier staff.
    row("PROFESOR", {{"CLAVE", "T1"},
                     {"NOMBRE", "RUIZ GÓMEZ, MARTA"},
                     {"PROFACTUAL", true},
                     {"SEXO", "M"},
                     {"NRP1", "0123456789A0590"},
                     {"DIRECCIO1", "CALLE MAYOR, 3"},
                     {"LOCALIDAD1", "TOLEDO"},
                     {"PROVINCIA1", "TOLEDO"},
                     {"DPOSTAL1", "45001"},
                     {"LUNESCL", 2.5},
                     {"LUNESOC", 1.0},
                     {"LUNESCC", 0.5},
                     {"MARTESCL", 3.5},
                     {"MARTESOC", 1.5},
                     {"MARTESCC", 2.5},
                     {"MIERCOLCL", 5.0},
                     {"MIERCOLOC", 1.0},
                     {"MIERCOLCC", 2.0},
                     {"VIERNESCL", 4.0}});
    row("PROFESOR", {{"CLAVE", "T2"}, {"NOMBRE", "RUIZ GÓMEZ, MARTA"}, {"PROFACTUAL", true}});
    row("PROFESOR", {{"CLAVE", "T0"}, {"NOMBRE", "ANTIGUO, PEDRO"}, {"PROFACTUAL", false}});
  }

  void falta(const char* clave, const QDate& d, double lectivas, QVariantMap otros = {}) {
    otros["CLAVE"] = clave;
    otros["FECHA"] = d;
    otros["CLAVEFECHA"] = QStringLiteral("%1%2").arg(clave, -4).arg(d.toString("yyyyMMdd"));
    otros["LECTIVAS"] = lectivas;
    row("FALTASP", otros);
  }

  std::unique_ptr<TFaltasProfesoresForm> abrir(const char* clave = "T1", int mes = 10) {
    auto f = std::make_unique<TFaltasProfesoresForm>(p);
    f->Hoy = [] { return kHoy; };
    f->AnoEdit->setValue(2025);
    f->MesComboBox->setCurrentIndex(mes - 1);
    f->ElegirProfesor(clave);
    return f;
  }

  // Answers the period dialogs as the user would, accepting them.
  void responder(TFaltasProfesoresForm& f, const Periodo& per) {
    f.MostrarDialogo = [per](QDialog& d) {
      if (auto* q = qobject_cast<TQuitarPeriodoForm*>(&d)) {
        q->Fechas.Desde->setDate(per.desde);
        q->Fechas.Hasta->setDate(per.hasta);
        q->BotonAceptar->click();
      } else if (auto* i = qobject_cast<TPeriodoForm*>(&d)) {
        i->Fechas.Desde->setDate(per.desde);
        i->Fechas.Hasta->setDate(per.hasta);
        i->JustificadasCheckBox->setChecked(per.justificada);
        i->HuelgaCheckBox->setChecked(per.huelga);
        i->SustituidoCheckBox->setChecked(*per.sustituto != 0);
        i->SustitucionEdit->setText(per.sustituto);
        i->wwCausaDBComboBox->setCurrentIndex(i->wwCausaDBComboBox->findData(per.causa));
        i->BotonAceptar->click();
      }
      return d.result();
    };
  }

  // The teacher's rows as "date|LECTIVAS|OTRAS|COMPLEMENT|CARGOS|J|causa|H|substitute".
  QStringList faltasDe(const char* clave) const {
    QStringList out;
    for (const QVariantMap& r : rows("FALTASP")) {
      if (r.value("CLAVE") != clave) continue;
      out << QStringList{r.value("FECHA").toDate().toString("dd/MM"),
                         QString::number(r.value("LECTIVAS").toDouble()),
                         QString::number(r.value("OTRAS").toDouble()),
                         QString::number(r.value("COMPLEMENT").toDouble()),
                         QString::number(r.value("CARGOS").toDouble()),
                         r.value("JUSTIFICAD").toBool() ? "J" : "-",
                         r.value("CAUSA").toString(),
                         r.value("HUELGA").toBool() ? "H" : "-",
                         r.value("SUSTITUC").toString()}
                 .join('|');
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(FaltasProfesores, ChoosingATeacherShowsTheMonthsRowsAndTheTeachersHours) {
  falta("T1", QDate(2025, 10, 6), 2);
  falta("T1", QDate(2025, 11, 4), 3);
  falta("T2", QDate(2025, 10, 7), 1);
  TFaltasProfesoresForm f(p);
  EXPECT_EQ(f.windowTitle(), "Profesores. Faltas de Asistencia ");
  // The current staff, each with its code: the two of the same name are told apart.
  QStringList lista;
  for (int i = 0; i < f.wwEligeClaveProfeDBLookupComboDlg->count(); ++i)
    lista << f.wwEligeClaveProfeDBLookupComboDlg->itemText(i);
  EXPECT_EQ(lista, (QStringList{"T1  RUIZ GÓMEZ, MARTA", "T2  RUIZ GÓMEZ, MARTA"}));
  EXPECT_TRUE(f.wwFaltasDBGrid->isHidden());
  EXPECT_TRUE(f.DetallesGroupBox->isHidden());

  f.Hoy = [] { return kHoy; };
  f.AnoEdit->setValue(2025);
  f.ElegirProfesor("T1");
  EXPECT_EQ(f.MesComboBox->currentText(), "Octubre");  // no month yet: today's
  EXPECT_FALSE(f.wwFaltasDBGrid->isHidden());
  EXPECT_EQ(f.NombreLabel->text(), "RUIZ GÓMEZ, MARTA");
  EXPECT_EQ(f.Faltas->recordCount(), 1);
  EXPECT_EQ(f.LabelFecha->text(), "Lunes, 6");
  EXPECT_EQ(f.HorasGroupBox->findChildren<QLabel*>().size(), 3 + 6 + 18);
  EXPECT_FALSE(f.HorasGroupBox->isEnabled());

  f.MesComboBox->setCurrentIndex(10);
  f.MesComboBoxChange();
  EXPECT_EQ(f.Faltas->field("FECHA")->asDate(), QDate(2025, 11, 4));
  // The navigator's next teacher keeps the month shown.
  f.ProfesoresDBNavigator->click(tav::ui::NavButton::Next);
  EXPECT_EQ(f.ClaveElegida(), "T2");
  EXPECT_EQ(f.wwEligeClaveProfeDBLookupComboDlg->currentData().toString(), "T2");
  EXPECT_EQ(f.Faltas->recordCount(), 0);
  f.MesComboBox->setCurrentIndex(9);
  f.MesComboBoxChange();
  EXPECT_EQ(f.Faltas->recordCount(), 1);
}

TEST_F(FaltasProfesores, NewRowsTakeTodaysHoursAndADateTypedTakesThatDaysHoursUnrounded) {
  auto f = abrir();
  TableDataset& t = *f->Faltas;
  t.append();  // today is a Wednesday
  EXPECT_EQ(t.field("FECHA")->asDate(), kHoy);
  EXPECT_EQ(t.field("LECTIVAS")->asFloat(), 5);
  EXPECT_EQ(t.field("CARGOS")->asFloat(), 1);
  EXPECT_EQ(t.field("COMPLEMENT")->asFloat(), 2);
  EXPECT_EQ(f->LabelFecha->text(), "Miércoles, 8");
  t.field("FECHA")->setValue(QDate(2025, 10, 6));  // a Monday of 2.5 hours
  EXPECT_EQ(t.field("LECTIVAS")->asFloat(), 2.5);
  EXPECT_EQ(t.field("OTRAS")->asFloat(), 1);
  EXPECT_EQ(t.field("COMPLEMENT")->asFloat(), 0.5);
  EXPECT_EQ(formtest::rechazo([&] { t.field("FECHA")->setValue(QDate(2025, 10, 13)); }),
            "Ha seleccionado un Día NO LECTIVO");
  EXPECT_EQ(formtest::rechazo([&] { t.field("FECHA")->setValue(QDate(2025, 10, 11)); }),
            "Ha seleccionado un Día NO LECTIVO");
  EXPECT_EQ(t.field("FECHA")->asDate(), QDate(2025, 10, 6));  // kept
  t.field("JUSTIFICAD")->setValue(true);
  EXPECT_EQ(formtest::rechazo([&] { t.post(); }),
            "Es obligado introducir la causa de la Falta Justificada");
  EXPECT_TRUE(t.isEditing());
  t.field("CAUSA")->setValue("D");
  t.post();
  EXPECT_EQ(faltasDe("T1"), QStringList{"06/10|2.5|1|0.5|1|J|D|-|"});
  EXPECT_EQ(rows("FALTASP").value(0).value("CLAVEFECHA"), "T1  20251006");

  // Today a Saturday: the new row starts undated, without a complaint, and takes the hours of
  // the day it is given (the other periods in OTRAS and CARGOS alike).
  f->Hoy = [] { return QDate(2025, 10, 11); };
  EXPECT_EQ(formtest::rechazo([&] { t.append(); }), "");
  EXPECT_TRUE(t.isEditing());
  EXPECT_TRUE(t.field("FECHA")->isNull());
  t.field("FECHA")->setValue(QDate(2025, 10, 7));  // a Tuesday
  EXPECT_EQ(t.field("OTRAS")->asFloat(), 1.5);
  EXPECT_EQ(t.field("CARGOS")->asFloat(), 1.5);
  t.cancel();
  EXPECT_EQ(rows("FALTASP").size(), 1);
}

TEST_F(FaltasProfesores, APeriodSkipsWeekendsAndHolidaysRoundsHoursAndUpdatesAnExistingDay) {
  falta("T1", QDate(2025, 10, 6), 1, {{"CARGOS", 0.75}, {"OBSERVAC", "A MANO"}});
  falta("T1", QDate(2025, 11, 3), 1);  // outside the month shown
  auto f = abrir();
  responder(*f, {QDate(2025, 10, 3), QDate(2025, 10, 7), true, "B", false, "SANZ, EVA"});
  f->IncluirPeriodoClick();
  responder(*f, {QDate(2025, 10, 10), QDate(2025, 10, 14)});
  f->IncluirPeriodoClick();
  // Friday, Monday, Tuesday; then Friday and Tuesday around the holiday. Monday's 2.5 hours
  // become 2, Tuesday's 3.5 become 4, 1.5 and 2.5 become 2; the day that had a row keeps its
  // CARGOS, the new rows take today's.
  // A period not justified stores no cause. CARGOS is OTRAS, from each row's own weekday.
  EXPECT_EQ(faltasDe("T1"), (QStringList{"03/10|4|0|0|0|J|B|-|SANZ, EVA",
                                         "03/11|1|0|0|0|-||-|",
                                         "06/10|2|1|0|1|J|B|-|SANZ, EVA",
                                         "07/10|4|2|2|2|J|B|-|SANZ, EVA",
                                         "10/10|4|0|0|0|-||-|",
                                         "14/10|4|2|2|2|-||-|"}));
  EXPECT_EQ(rows("FALTASP").value(0).value("OBSERVAC").toString(), "");  // the period's remark
  // A period day outside the month shown updates the row that day has: one row per day.
  responder(*f, {QDate(2025, 10, 31), QDate(2025, 11, 3), false, "A", true});
  f->IncluirPeriodoClick();
  EXPECT_EQ(faltasDe("T1").filter("03/11"), QStringList{"03/11|2|1|0|1|-||H|"});
  EXPECT_EQ(faltasDe("T1").filter("31/10").value(0), "31/10|4|0|0|0|-||H|");
  EXPECT_EQ(f->Faltas->recordCount(), 6);  // October shown again
  // A day typed by hand that already has a row is refused.
  TableDataset& t = *f->Faltas;
  t.append();
  t.field("FECHA")->setValue(QDate(2025, 10, 6));
  EXPECT_EQ(formtest::rechazo([&] { t.post(); }), tav::staff::kDiaRepetido);
  t.cancel();
  // Asked on a Saturday: every day of the period is still written.
  f->Hoy = [] { return QDate(2025, 10, 11); };
  responder(*f, {QDate(2025, 10, 15), QDate(2025, 10, 16)});
  f->IncluirPeriodoClick();
  EXPECT_EQ(faltasDe("T1").filter(QRegularExpression("^1[56]/10")).size(), 2);
  // Cancelled: nothing.
  f->MostrarDialogo = [](QDialog& d) {
    d.reject();
    return d.result();
  };
  f->IncluirPeriodoClick();
  EXPECT_EQ(rows("FALTASP").size(), 9);
}

TEST_F(FaltasProfesores, TotalsOverTheWholeYearWithTheJustifiedApart) {
  falta("T1", QDate(2025, 10, 6), 2.5, {{"OTRAS", 1.0}, {"COMPLEMENT", 0.5}});
  falta("T1", QDate(2025, 11, 4), 4,
        {{"OTRAS", 1.0}, {"COMPLEMENT", 2.0}, {"JUSTIFICAD", true}, {"CAUSA", "E"}});
  falta("T2", QDate(2025, 10, 7), 6, {{"JUSTIFICAD", true}, {"CAUSA", "A"}});
  auto f = abrir();
  auto totales = [&] {
    return QStringList{f->CLTotLabel->text(), f->OCTotLabel->text(), f->CCTotLabel->text(),
                       f->CLJusLabel->text(), f->OCJusLabel->text(), f->CCJusLabel->text()}
        .join(' ');
  };
  EXPECT_EQ(totales(), "6,5 2 2,5 4 1 2");
  // A save counts at once, and so does a removal.
  responder(*f, {QDate(2025, 10, 8), QDate(2025, 10, 8), true, "C"});
  f->IncluirPeriodoClick();
  EXPECT_EQ(totales(), "11,5 3 4,5 9 2 4");
  responder(*f, {QDate(2025, 10, 1), QDate(2025, 10, 31)});
  sink->answers << tav::ui::Button::Yes;
  f->BorrarPeriodoClick();
  EXPECT_EQ(totales(), "4 1 2 4 1 2");
}

TEST_F(FaltasProfesores, RemovingAPeriodAsksThenDeletesTheTeachersRowsOfEveryMonthInsideIt) {
  for (int d : {1, 3, 6, 7, 8, 31}) falta("T1", QDate(2025, 10, d), 1, {{"JUSTIFICAD", d == 6}});
  falta("T1", QDate(2025, 11, 3), 1);
  falta("T1", QDate(2025, 11, 4), 1);
  falta("T2", QDate(2025, 10, 6), 1);
  auto f = abrir();
  auto quedan = [&] {
    QStringList out;
    for (const QVariantMap& r : rows("FALTASP"))
      out << r.value("CLAVE").toString() + r.value("FECHA").toDate().toString(" dd/MM");
    return out;
  };
  const QStringList antes = quedan();
  responder(*f, {QDate(2025, 10, 3), QDate(2025, 11, 3)});
  sink->answers << tav::ui::Button::No;
  f->BorrarPeriodoClick();
  EXPECT_EQ(messages().last(), "Se borrarán 6 días de faltas, del 03/10/2025 al 03/11/2025.\n"
                               "¿Continuar?");
  EXPECT_EQ(quedan(), antes);
  EXPECT_EQ(f->Faltas->recordCount(), 6);

  sink->answers << tav::ui::Button::Yes;
  f->BorrarPeriodoClick();
  // November's day inside the period goes too; the other teacher's and the days outside stay.
  EXPECT_EQ(quedan(), (QStringList{"T1 01/10", "T1 04/11", "T2 06/10"}));
  EXPECT_EQ(f->Faltas->recordCount(), 1);
  f->BorrarPeriodoClick();
  EXPECT_EQ(messages().last(), "No hay faltas en ese periodo");
}

TEST_F(FaltasProfesores, ReadOnlyRefusesEveryChangeButShowsAndPrints) {
  falta("T1", QDate(2025, 10, 6), 2);
  auto f = std::make_unique<TFaltasProfesoresForm>(p);
  tav::common::SoloLectura(2, f.get());
  f->Hoy = [] { return kHoy; };
  f->AnoEdit->setValue(2025);
  f->ElegirProfesor("T1");
  EXPECT_EQ(f->Faltas->recordCount(), 1);
  EXPECT_FALSE(f->IncluirPeriodo->isEnabled());
  EXPECT_FALSE(f->BorrarPeriodo->isEnabled());
  EXPECT_FALSE(formtest::rechazo([&] { f->Faltas->append(); }).isEmpty());
  EXPECT_FALSE(formtest::rechazo([&] { f->Faltas->remove(); }).isEmpty());
  f->BotonImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"FaltProf.TLF"});
  EXPECT_EQ(rows("FALTASP").size(), 1);
}

TEST_F(FaltasProfesores, PrintsTheTeachersAbsencesWithTheCausesOfTheJustifiedOnly) {
  falta("T1", QDate(2025, 11, 4), 4,
        {{"OTRAS", 1.0}, {"JUSTIFICAD", true}, {"CAUSA", "C"}, {"DOCJUSTIF", true}});
  falta("T1", QDate(2025, 10, 6), 2.5, {{"CAUSA", "A"}, {"HUELGA", true}});
  falta("T2", QDate(2025, 10, 7), 6);
  // Before any choice the printout is of the first teacher of the staff in key order.
  TFaltasProfesoresForm f(p);
  f.BotonImprimirInforme->click();
  EXPECT_EQ(servicios.informes, QStringList{"FaltProf.TLF"});
  const auto ficha = rows("TemFPro0", FolderKind::Workstation);
  ASSERT_EQ(ficha.size(), 1);
  EXPECT_EQ(ficha[0].value("CLAVE"), "T1");
  EXPECT_EQ(ficha[0].value("NRP1"), "0123456789A0590");
  QStringList lineas;
  for (const QVariantMap& r : rows("TemFPro1", FolderKind::Workstation))
    lineas << r.value("FECHA").toDate().toString("dd/MM") + "|" + r.value("CAUSA").toString();
  std::sort(lineas.begin(), lineas.end());
  EXPECT_EQ(lineas, (QStringList{"04/11|Deber inexcusable de carácter público o personal",
                                 "06/10|"}));

  ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/FaltProf.TLF",
                          p.PathPrograma + "FaltProf.TLF"));
  const QString pdf =
      informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + "FaltProf.TLF"));
  EXPECT_TRUE(informetest::enOrden(
      pdf, {"IES RIBERA DEL TAJO", "Faltas de Asistencia del Profesorado", "Profesora",
            "RUIZ GÓMEZ, MARTA", "T1", "0123456789A0590", "CALLE MAYOR, 3", "45001 TOLEDO",
            "Fecha", "Docencia", "Causa", "06/10/2025", "2,5", "Sí", "04/11/2025", "4", "Sí",
            "Deber inexcusable", "Horas de docencia: 6,50", "Cargos: 1,00", "Días anotados: 2",
            "Justificados: 1", "Huelga: 1"}));
  EXPECT_EQ(pdf.count('\f'), 1);
}

TEST_F(FaltasProfesores, Picture) {
  falta("T1", QDate(2025, 10, 6), 2.5, {{"JUSTIFICAD", true}, {"CAUSA", "D"}});
  falta("T1", QDate(2025, 10, 7), 4);
  auto f = formtest::mostrar(abrir().release());
  f->Faltas->first();
  uitest::saveScreenshot(f.get(), "TFaltasProfesoresForm");
}

}  // namespace
