// Lessons not given to a group's pupils: one pupil's hours under each cause and the percentages,
// computed by hand from a small timetable, teacher absences and activities; the footer of the
// pupil's subjects; a timetable row that cannot be read; a picture of the form.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "TablasFaltasFixture.h"
#include "absences/ClasesNoImpartidas.h"
#include "absences/TEstFaltasAlumnosProfesForm.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"

namespace {

using tav::absences::TEstFaltasAlumnosProfesForm;

// Group D ESO 2 B of the absence fixture, from Monday 5 to Friday 16 October 2026 (weeks: every
// weekday twice, so 2). Every weekday is a school day.
//   Timetable (B): MAT T01 Monday hours 1 and 2, Wednesday 3; LEN T02 Tuesday 1; ING T03
//     Thursday 4; plus a MAT row of T01 with no day and hour, and a MAT row of group C.
//   Study plan: MAT 3, LEN 2, ING 1 hours a week.
//   101 takes MAT, LEN, ING (division "#"), REL (exempt); absent 5/10 MAT 1, 6/10 LEN 3,
//     7/10 MAT 1 (late). 104 takes MAT and FIS.
//   Teachers absent: T01 Monday 12 (two MAT lessons), T02 Tuesday 13 (substituted), T03
//     Wednesday 7 (no lesson with the group), T03 Thursday 15 (ING), T01 on 20/10 (outside).
//   Activities in school time: 6EXC, 101 goes, Wednesday 7 from hour 3 to Thursday 8 hour 4
//     (MAT Wednesday 3, ING Thursday 4); 6VIS, nobody goes, Tuesday 13 hours 1-2 with T02 (LEN
//     Tuesday 1); 6FUE begins before the period, 6TAR is out of school time.
class ClasesNoImpartidas : public cartastest::EscuelaFaltas {
 protected:
  void SetUp() override {
    EscuelaFaltas::SetUp();
    create("CONFIGUR", FolderKind::Workstation);
    for (const char* t : {"NOLECT", "ALUMASG", "CLASPROF", "PROFASIG", "PROFESOR", "FALTASP",
                          "DIVISIO", "TARIFAS", "FACTURAC", "ASIGCUR"})
      create(t);
    for (const char* prof : {"T01", "T02", "T03"})
      row("PROFESOR", {{"CLAVE", prof}, {"NOMBRE", prof}, {"TITULAR_SUST", "T"}});
    const std::pair<const char*, const char*> asignaciones[] = {
        {"T01", "MAT"}, {"T02", "LEN"}, {"T03", "ING"}};
    for (const auto& [prof, asig] : asignaciones)
      row("PROFASIG", {{"CLAVE", prof}, {"ASIGNATURA", asig}, {"TURNO", "D"}, {"NIVEL", "ESO"},
                       {"CURSO", "2"}, {"GRUPO", "B"}});
    clase("T01", "T01 1 1", "MAT", "B");
    clase("T01", "T01 1 2", "MAT", "B");
    clase("T01", "T01 3 3", "MAT", "B");
    clase("T02", "T02 2 1", "LEN", "B");
    clase("T03", "T03 4 4", "ING", "B");
    clase("T01", "T01", "MAT", "B");
    clase("T01", "T01 5 1", "MAT", "C");
    for (const auto& [asig, horas] : {std::pair{"MAT", 3}, std::pair{"LEN", 2}, std::pair{"ING", 1}})
      row("ASIGCUR", {{"CODASIG", asig}, {"NIVCURASIG", QStringLiteral("ESO2") + asig},
                      {"NIV_CUR", "ESO2"}, {"HORAS", horas}});
    matricula("101", "MAT");
    matricula("101", "LEN");
    matricula("101", "ING", "#");
    matricula("101", "REL", "", "E");
    matricula("104", "MAT");
    matricula("104", "FIS");
    ausencia("T01", {2026, 10, 12});
    ausencia("T02", {2026, 10, 13}, true);
    ausencia("T03", {2026, 10, 7});
    ausencia("T03", {2026, 10, 15});
    ausencia("T01", {2026, 10, 20});
    actividad("6EXC", true, {2026, 10, 7}, 3, {2026, 10, 8}, 4, "T02");
    actividad("6VIS", true, {2026, 10, 13}, 1, {2026, 10, 13}, 2, "T02");
    actividad("6FUE", true, {2026, 10, 1}, 1, {2026, 10, 6}, 9, "T01");
    actividad("6TAR", false, {2026, 10, 7}, 1, {2026, 10, 7}, 9, "T01");
    row("FACTURAC", {{"EXPED", "101"}, {"CONCEPTO", 6}, {"CC", "6EXC"}, {"EXPEDCC", "101   6EXC"}});
  }
  void clase(const QString& prof, const QString& clavedh, const QString& asig,
             const QString& grupos) {
    row("CLASPROF", {{"CLAVE", prof}, {"CLAVEDH", clavedh}, {"ASIGNATURA", asig}, {"TURNO", "D"},
                     {"NIVEL", "ESO"}, {"CURSO", "2"}, {"GRUPOS", grupos}, {"SESIONES", 1},
                     {"GRUPODOC", "DD"}});
  }
  void matricula(const QString& exped, const QString& asig, const QString& div = {},
                 const QString& exenta = {}) {
    row("ALUMASG", {{"EXPED", exped}, {"ASIG", asig}, {"DIV", div}, {"EXENTA", exenta}});
  }
  void ausencia(const QString& prof, const QDate& dia, bool sustituido = false) {
    row("FALTASP", {{"CLAVE", prof}, {"FECHA", dia}, {"SUSTITUIDO", sustituido}});
  }
  void actividad(const QString& cc, bool lectivo, const QDate& desde, int dHora,
                 const QDate& hasta, int hHora, const QString& prof) {
    row("TARIFAS", {{"CONCEPTO", 6}, {"CC", cc}, {"PLECTIVO", lectivo}, {"DESDE", desde},
                    {"D_HORA", dHora}, {"HASTA", hasta}, {"H_HORA", hHora}, {"PROF", prof}});
  }
  std::unique_ptr<TEstFaltasAlumnosProfesForm> formulario() {
    auto f = std::make_unique<TEstFaltasAlumnosProfesForm>(p);
    f->TurnoEdit->setText("D");
    f->ComboBoxNiveles->setCurrentText("ESO");
    f->CursoBoxEdit->setCurrentText("2");
    f->GrupoBoxEdit->setCurrentText("B");
    f->EntreEdit->setDate({2026, 10, 5});
    f->HastaEdit->setDate({2026, 10, 16});
    return f;
  }
};

const QStringList kCampos = {"EXPED", "FALT_A", "FALT_P", "FALT_EA", "FALT_EP", "FALT_T", "MAX", "NI"};

TEST_F(ClasesNoImpartidas, OnePupilsLessonsNotGivenAndPercentagesMatchTheHandCount) {
  auto f = formulario();
  f->BotonContarClick();
  // The timetable row without day and hour is reported once, for T01's absence inside the period.
  EXPECT_EQ(messages(), QStringList{"Error en el horario de T01: T01"});

  // MAT: absent 2, teacher absent 2 (double period), at the activity 1: 5 of 3 × 2 = 6 hours.
  // LEN: absent 3, its teacher at an activity 1: 4 of 4. ING: at the activity 1, teacher absent
  // 1 ("#" is no division): 2 of 2. REL is exempt: no line.
  QStringList asignaturas;
  for (const QVariantMap& r : temporal("TempFT2"))
    if (r.value("EXPED") == "101") asignaturas << linea(r, QStringList{"ASIG"} + kCampos.mid(1));
  EXPECT_EQ(asignaturas,
            (QStringList{"ASIG=MAT|FALT_A=2|FALT_P=2|FALT_EA=1|FALT_EP=0|FALT_T=5|MAX=6|NI=83.33",
                         "ASIG=LEN|FALT_A=3|FALT_P=0|FALT_EA=0|FALT_EP=1|FALT_T=4|MAX=4|NI=100",
                         "ASIG=ING|FALT_A=0|FALT_P=1|FALT_EA=1|FALT_EP=0|FALT_T=2|MAX=2|NI=100"}));
  // The pupil: 11 of 12 hours; without subjects there are no hours and no percentage. 104's FIS has no timetable, so no hours: only MAT's 6 count, and
  // his 5 periods of FIS make his total 7.
  EXPECT_EQ(lineas("TempFT", kCampos),
            (QStringList{"EXPED=101|FALT_A=5|FALT_P=3|FALT_EA=2|FALT_EP=1|FALT_T=11|MAX=12|NI=91.67",
                         "EXPED=102|FALT_A=0|FALT_P=0|FALT_EA=0|FALT_EP=0|FALT_T=0|MAX=|NI=",
                         "EXPED=103|FALT_A=0|FALT_P=0|FALT_EA=0|FALT_EP=0|FALT_T=0|MAX=|NI=",
                         "EXPED=104|FALT_A=5|FALT_P=2|FALT_EA=0|FALT_EP=0|FALT_T=7|MAX=6|NI=116.67"}));
  EXPECT_EQ(lineas("TempHT", {"ASIG", "D1", "D3", "TOTAL", "HSEMANA", "NSEMANAS", "HTOTALES"}),
            (QStringList{"ASIG=ING|D1=0|D3=0|TOTAL=2|HSEMANA=1|NSEMANAS=2|HTOTALES=2",
                         "ASIG=LEN|D1=0|D3=0|TOTAL=2|HSEMANA=2|NSEMANAS=2|HTOTALES=4",
                         "ASIG=MAT|D1=2|D3=1|TOTAL=6|HSEMANA=3|NSEMANAS=2|HTOTALES=6"}));

  // Page "Alumno" of the first pupil by name (101): the footer added up from his subjects.
  ASSERT_TRUE(f->wwTable1());
  EXPECT_EQ(f->wwTable1()->field("EXPED")->asString().trimmed(), "101");
  QStringList pie;
  for (int i = 0; i < f->wwDBGrid2->columns().size(); ++i) pie << f->wwDBGrid2->footerText(i);
  EXPECT_EQ(pie, (QStringList{"Totales", "5", "3", "2", "1", "11", "12", "91,7"}));
  // 102 has no subjects: his footer has no percentage.
  f->wwTable1()->next();
  f->wwDBGrid2UpdateFooter();
  EXPECT_EQ(f->wwDBGrid2->footerText(7), "");

  f->PageControl1->setCurrentIndex(1);
  f->wwTable1()->first();
  f->show();
  uitest::saveScreenshot(f.get(), "TEstFaltasAlumnosProfesForm");
}

TEST_F(ClasesNoImpartidas, TheWeeksAreCountedOverTheRangeChosenAndWithdrawnPupilsLeftOut) {
  // Thursday 15 and Friday 16: one week, whatever today is.
  // A withdrawn pupil of the group is left out.
  row("ALUMNOS", {{"EXPED", "107"}, {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "2"},
                  {"GRUPO", "B"}, {"TNCG", "DESO2B"}, {"BAJA", "TRASL"}});
  tav::absences::SeleccionClases s{"D", "ESO", "2", "B", {2026, 10, 15}, {2026, 10, 16}};
  const auto r = tav::absences::CalcularClasesNoImpartidas(p, s);
  EXPECT_EQ(r.semanas, 1);
  EXPECT_EQ(r.alumnos, 4);
  EXPECT_FALSE(column("TempFT", "EXPED", FolderKind::Workstation).contains("107"));
  // Only T03's absence of Thursday 15 falls in the range: 1 of a week's 6 hours.
  EXPECT_EQ(lineas("TempFT", kCampos).first(),
            "EXPED=101|FALT_A=0|FALT_P=1|FALT_EA=0|FALT_EP=0|FALT_T=1|MAX=6|NI=16.67");
}

}  // namespace
