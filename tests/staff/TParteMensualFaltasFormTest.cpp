// "Profesorado. Parte Mensual de Faltas": October 2025 with the holiday of Monday 13 and a strike
// on Thursday 16; the detail lines by cause and kind, the summary's planned and substituted
// hours, the month chosen again at activation, and both sheets printed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "staff/TParteMensualFaltasForm.h"

namespace {

using tav::common::FolderKind;
using tav::staff::TParteMensualFaltasForm;

class ParteMensual : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"PROFESOR", "FALTASP", "NOLECT", "CENTRO"}) create(t);
    registrarCurso(2025, "A", kRutaDatos, true);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "TOLEDO"}});
    row("NOLECT", {{"DESDENL", QDate(2025, 10, 13)}, {"HASTANL", QDate(2025, 10, 13)}});
    // Two titular teachers of the same name, told apart by code; a substitute; one of an
    // earlier staff.
    row("PROFESOR", {{"CLAVE", "T1"}, {"NOMBRE", "RUIZ GÓMEZ, MARTA"}, {"PROFACTUAL", true},
                     {"TITULAR_SUST", "T"}, {"DEPARTAMEN", "MAT"}, {"LUNESCL", 2.5},
                     {"MARTESCL", 3.5}, {"MIERCOLCL", 5.0}, {"VIERNESCL", 4.0},
                     {"SABADOCL", 9.0}});
    row("PROFESOR", {{"CLAVE", "T2"}, {"NOMBRE", "RUIZ GÓMEZ, MARTA"}, {"PROFACTUAL", true},
                     {"TITULAR_SUST", "T"}, {"DEPARTAMEN", "LEN"}, {"JUEVESCL", 2.0}});
    row("PROFESOR", {{"CLAVE", "S1"}, {"NOMBRE", "SUSTITUTO, LUIS"}, {"PROFACTUAL", true},
                     {"TITULAR_SUST", "S"}, {"LUNESCL", 6.0}});
    row("PROFESOR", {{"CLAVE", "T0"}, {"NOMBRE", "ANTIGUO, PEDRO"}, {"PROFACTUAL", false},
                     {"TITULAR_SUST", "T"}, {"LUNESCL", 6.0}});

    falta("T1", 1, {{"JUSTIFICAD", true}, {"CAUSA", "G"}, {"LECTIVAS", 1}, {"CARGOS", 0.5}});
    falta("T1", 2, {{"JUSTIFICAD", true}, {"CAUSA", "B"}, {"LECTIVAS", 3}, {"CARGOS", 1},
                    {"COMPLEMENT", 0.5}, {"COMPUTO_M", 2}});
    falta("T1", 3, {{"JUSTIFICAD", true}, {"CAUSA", "A"}, {"LECTIVAS", 4}});
    falta("T1", 9, {{"LECTIVAS", 2}, {"CARGOS", 1}});
    falta("T1", 16, {{"HUELGA", true}, {"LECTIVAS", 5}, {"CARGOS", 1}, {"COMPLEMENT", 1},
                     {"COMPUTO_M", 7}, {"SUSTITUIDO", true}});
    falta("T1", 15, {{"JUSTIFICAD", true}, {"CAUSA", "C"}, {"LECTIVAS", 2}}, 9);
    falta("T2", 16, {{"HUELGA", true}, {"JUSTIFICAD", true}, {"CAUSA", "D"}, {"LECTIVAS", 2}});
    falta("T2", 20, {{"LECTIVAS", 3}, {"SUSTITUIDO", true}});
    falta("T0", 6, {{"LECTIVAS", 1}, {"SUSTITUIDO", true}});
  }

  void falta(const char* clave, int dia, QVariantMap otros, int mes = 10) {
    const QDate d(2025, mes, dia);
    otros["CLAVE"] = clave;
    otros["FECHA"] = d;
    otros["CLAVEFECHA"] = QStringLiteral("%1%2").arg(clave, -4).arg(d.toString("yyyyMMdd"));
    row("FALTASP", otros);
  }

  std::unique_ptr<TParteMensualFaltasForm> abrir(bool resumen) {
    auto f = std::make_unique<TParteMensualFaltasForm>(p);
    f->Hoy = [] { return QDate(2025, 10, 20); };
    f->FormActivate();
    (resumen ? f->HojaResumenBoton : f->HojasDetalle)->setChecked(true);
    return f;
  }

  QString pdf(const char* plantilla) {
    const QString nombre = QString::fromLatin1(plantilla);
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + nombre, p.PathPrograma + nombre));
    return informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + nombre));
  }
};

TEST_F(ParteMensual, DetailLinesCountEachCauseAndKind) {
  auto f = abrir(false);
  f->BitBtn1->click();
  EXPECT_EQ(servicios.informes, QStringList{"FalMesP1.TLF"});
  EXPECT_EQ(f->result(), QDialog::Accepted);
  const auto cab = rows("TemFPM0", FolderKind::Workstation);
  ASSERT_EQ(cab.size(), 1);
  EXPECT_EQ(cab[0].value("MES"), "OCTUBRE");
  EXPECT_EQ(cab[0].value("ANNO").toInt(), 2025);
  EXPECT_TRUE(cab[0].value("R1").isNull());

  const auto lineas = rows("TemFPM1", FolderKind::Workstation);
  ASSERT_EQ(lineas.size(), 2);  // no line for a teacher without absences or off the staff
  auto cuenta = [](const QVariantMap& r) {
    QStringList out;
    for (const char* c : {"JUST_A", "JUST_B", "JUST_C", "JUST_D", "JUST_E", "JUST_F", "NO_JUST",
                          "CARG_J", "CARG_NO_J", "COMP_J", "COMP_NO_J", "CMES_J", "CMES_NO_J",
                          "HUELGA", "BCDEF"})
      out << QString::number(r.value(c).toDouble());
    return out.join(' ');
  };
  EXPECT_EQ(lineas[0].value("CLAVE"), "T1");
  EXPECT_EQ(lineas[0].value("DPTO"), "MAT");
  EXPECT_EQ(lineas[0].value("FECHAS"), "1-3,9,16");
  // The strike day adds a day and its office and other hours, never its teaching hours; the
  // cause G adds to no cause column; BCDEF takes September's cause C too.
  EXPECT_EQ(cuenta(lineas[0]), "4 3 0 0 0 0 2 1.5 2 0.5 1 2 7 1 6");
  EXPECT_EQ(lineas[1].value("CLAVE"), "T2");
  EXPECT_EQ(lineas[1].value("NOMBRE"), "RUIZ GÓMEZ, MARTA");
  EXPECT_EQ(lineas[1].value("FECHAS"), "16,20");
  // A strike day marked justified counts as justified.
  EXPECT_EQ(cuenta(lineas[1]), "0 0 0 2 0 0 3 0 0 0 0 0 0 0 2");

  const QString texto = pdf("FalMesP1.TLF");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES RIBERA DEL TAJO", "Parte Mensual de Faltas del Profesorado", "OCTUBRE",
              "2025", "T1", "RUIZ GÓMEZ, MARTA", "MAT", "1-3,9,16", "T2", "RUIZ GÓMEZ, MARTA",
              "16,20", "Profesores con faltas: 2"}))
      << texto.toStdString();
  // One format per column: hours with one decimal in every line, as in the totals, and the
  // strike days whole.
  const qsizetype desde = texto.indexOf("1-3,9,16");
  const QString linea = texto.mid(desde, texto.indexOf('\n', desde) - desde);
  EXPECT_EQ(linea.split(' ', Qt::SkipEmptyParts).mid(1).join(' '),
            "4,0 3,0 0,0 0,0 0,0 0,0 2,0 1,5 2,0 0,5 1,0 2,0 7,0 1 6,0")
      << linea.toStdString();
}

TEST_F(ParteMensual, DatesThatDoNotFitTheColumnEndInDotsAndTheUserIsTold) {
  row("PROFESOR", {{"CLAVE", "T3"}, {"NOMBRE", "LARGO, ANA"}, {"PROFACTUAL", true},
                   {"TITULAR_SUST", "T"}});
  for (int dia = 1; dia <= 31; dia += 2) falta("T3", dia, {{"LECTIVAS", 1}});  // 42 characters
  auto f = abrir(false);
  f->BitBtn1->click();
  const auto lineas = rows("TemFPM1", FolderKind::Workstation);
  ASSERT_EQ(lineas.size(), 3);
  const QString fechas = lineas[2].value("FECHAS").toString();
  EXPECT_EQ(lineas[2].value("CLAVE"), "T3");
  EXPECT_EQ(fechas, "1,3,5,7,9,11,13,15,17,19,21,23,25,27,...");
  EXPECT_EQ(fechas.size(), 40);
  EXPECT_EQ(lineas[0].value("FECHAS"), "1-3,9,16");  // a list that fits is left whole
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains("T3 LARGO, ANA")) << messages()[0].toStdString();
  EXPECT_TRUE(messages()[0].contains("...")) << messages()[0].toStdString();
  EXPECT_EQ(servicios.informes, QStringList{"FalMesP1.TLF"});
}

TEST_F(ParteMensual, SummaryCountsTitularsTheirSchoolDayHoursAndSubstitutedHours) {
  auto f = abrir(true);
  f->BitBtn1->click();
  EXPECT_EQ(servicios.informes, QStringList{"FalMesP2.TLF"});
  const auto cab = rows("TemFPM0", FolderKind::Workstation);
  ASSERT_EQ(cab.size(), 1);
  EXPECT_EQ(cab[0].value("R1").toDouble(), 2);
  // Mondays 6, 20, 27 (13 is a holiday), four Tuesdays, five Wednesdays, Thursdays and Fridays;
  // Saturdays are no school days: 3 x 2.5 + 4 x 3.5 + 5 x 5 + 5 x 4 for T1, 5 x 2 for T2.
  EXPECT_DOUBLE_EQ(cab[0].value("R2").toDouble(), 66.5 + 10);
  // Substituted hours of any teacher, an earlier staff's included.
  EXPECT_EQ(cab[0].value("R3").toDouble(), 9);
  EXPECT_TRUE(informetest::enOrden(pdf("FalMesP2.TLF"),
                                   {"Hoja Resumen", "OCTUBRE", "titulares", "2", "76,5", "9"}));
}

TEST_F(ParteMensual, AMonthWithoutAbsencesGivesNoLinesAndTheMonthComesBackOnActivation) {
  auto f = abrir(false);
  f->MesComboBox->setCurrentIndex(6);  // July
  f->HojaDetalles();
  EXPECT_TRUE(rows("TemFPM1", FolderKind::Workstation).isEmpty());
  EXPECT_EQ(rows("TemFPM0", FolderKind::Workstation).value(0).value("MES"), "JULIO");
  f->HojaResumen();
  EXPECT_EQ(rows("TemFPM0", FolderKind::Workstation).value(0).value("R3").toDouble(), 0);
  auto mostrado = formtest::mostrar(f.release());
  EXPECT_EQ(mostrado->MesComboBox->currentIndex(), 9);
  EXPECT_EQ(mostrado->AnnoEdit->value(), 2025);
  uitest::saveScreenshot(mostrado.get(), "TParteMensualFaltasForm");
}

}  // namespace
