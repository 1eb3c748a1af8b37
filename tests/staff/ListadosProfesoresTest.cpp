// The teacher listings: the general list and the staff-meeting sheet with their selections, the
// teachers by department, the tutors, the attention hours, the departments' meetings and the
// teachers with their groups; each listing's rows on screen and in its scratch tables, each
// template printed and read back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "staff/TRelacionGeneralProfesoresForm.h"
#include "staff/TRelacionClaustralesForm.h"
#include "staff/TInfprofesoresPorDptosForm.h"
#include "staff/TInfProfesoresTutoresForm.h"
#include "staff/TInfAtencionPadresForm.h"
#include "staff/TProfAsigForm.h"
#include "staff/TInfReunionesDepartamentoForm.h"
#include "ui/DbGrid.h"

namespace {

using tav::common::FolderKind;
using namespace tav::staff;

// Fixture shared by the listing tests. Each seeded teacher stands for one case, so a teacher
// missing from an expected list tells which condition left them out. A change to any of these rows
// shifts the expected lists, counts and printed totals of several tests.
class Listados : public tavtest::Instalacion {
 protected:
  // Tables are created before any row goes in, PROFASIG and ASIGNOM staying empty here because
  // only the groups test fills them.
  void SetUp() override {
    for (const char* t : {"PROFESOR", "DPTOS", "CATEGOR", "NIVELES", "PROFASIG", "ASIGNOM",
                          "CENTRO"})
      create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
    // Two departments are there for their lack of current teachers: FIS is named only by E5, who
    // is not current, and MUS by nobody. The empty-department messages and the meetings listing
    // depend on both.
    for (const auto& [codigo, nombre, dia, hora] :
         {std::tuple{"MAT", "Matemáticas", "Lunes", "16:00"},
          std::tuple{"LEN", "Lengua", "Martes", "17:00"},
          std::tuple{"FIS", "Física", "Miércoles", "16:30"},
          std::tuple{"MUS", "Música", "Jueves", "16:00"}})
      row("DPTOS", {{"CODIGO", codigo}, {"DPTO", QString::fromUtf8(nombre)},
                    {"DIA", QString::fromUtf8(dia)}, {"HORA", hora}});
    // Only these two codes have a name. D4's XXXX matches neither, which is not the same as having
    // no category, as C3, F6 and F7 do.
    row("CATEGOR", {{"CODIGO", "0590"}, {"CATEGORIA", "Profesores de Secundaria"}});
    row("CATEGOR", {{"CODIGO", "0597"}, {"CATEGORIA", "Maestros"}});
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVELES", {{"NIVELES", "BACH"}});
    // The fully filled teacher, from whom most formatted values are checked. TUT_AL_DIA comes
    // without its hour on purpose, to show how a half-filled attention time is written.
    profesor("A1", "ALONSO PAZ, ANA", "MAT", "T", "A",
             {{"CATEGORIA", "0590"}, {"CATEDRA", true}, {"JDEPARTAM", true},
              {"TURNOTUT", "M"}, {"NIVELTUT", "ESO"}, {"CURSOTUT", "1"}, {"GRUPOTUT", "A"},
              {"TNCG", "MESO1A"}, {"TUT_PD_DIA", "Lunes"}, {"TUT_PD_HOR", "3"},
              {"TUT_AL_DIA", "Martes"}, {"DNI", "01234567L"}, {"NRP1", "0123456789A0590"},
              {"TLFNO1", "925000001"}, {"LOCALIDAD1", "TOLEDO"}, {"FECHANACIM", QDate(1970, 5, 4)}});
    // The only substitute, and a tutor by level alone: with no course or group, the tutorship is
    // written "-BACH-".
    profesor("B2", "BLANCO RIOS, LUIS", "LEN", "S", "A",
             {{"CATEGORIA", "0597"}, {"NIVELTUT", "BACH"}, {"SEXO", "H"}});
    // On leave (ALTA_BAJA "B") but still current, so the listings that ask for active staff drop
    // this teacher while the general, tutor and attention listings keep them. There is no shift,
    // so TNCG starts at the level.
    profesor("C3", "CANO VERA, EVA", "MAT", "T", "B",
             {{"NIVELTUT", "ESO"}, {"CURSOTUT", "2"}, {"GRUPOTUT", "B"}, {"TNCG", "ESO2B"}});
    // Without a department: found on screen by a department text that matches none, and absent
    // from the prints arranged by department.
    profesor("D4", "DIAZ MORA, PEDRO", "", "T", "A", {{"CATEGORIA", "XXXX"}});
    // The last argument makes this the one teacher who is not current; the row shows up only where
    // no condition on PROFACTUAL applies.
    profesor("E5", "ANTIGUO, PEDRO", "FIS", "T", "A", {}, false);
    // Two teachers of the same name, told apart by their codes.
    profesor("F6", "RUIZ GÓMEZ, MARTA", "LEN", "T", "A", {});
    // With name and department equal to F6's, only the code can show that both rows survive and in
    // which order.
    profesor("F7", "RUIZ GÓMEZ, MARTA", "LEN", "T", "A", {});
  }

  // Takes the extra columns by value and completes that copy, so the fixed arguments win over a
  // column of the same name in otros. Columns named in neither are left out of the row.
  void profesor(const char* clave, const char* nombre, const char* dpto, const char* tit,
                const char* alta, QVariantMap otros, bool actual = true) {
    otros["CLAVE"] = clave;
    otros["NOMBRE"] = QString::fromUtf8(nombre);
    otros["DEPARTAMEN"] = dpto;
    otros["TITULAR_SUST"] = tit;
    otros["ALTA_BAJA"] = alta;
    otros["PROFACTUAL"] = actual;
    row("PROFESOR", otros);
  }

  // CLAVE of each row the dataset shows, in its order.
  static QStringList claves(const tav::data::TableDataset& ds, const char* campo = "CLAVE") {
    // Walks the dataset as the form left it, filter and order included, so the result checks both
    // at once. Trimming keeps the blanks that pad a DBF text field out of the comparison.
    QStringList out;
    ds.forEachRow([&] {
      out << ds.field(QLatin1String(campo))->asString().trimmed();
      return true;
    });
    return out;
  }
  // Reads from the workstation folder, where the forms leave their scratch tables, and not from
  // the school's data folder that SetUp fills.
  QStringList columna(const char* tabla, const char* campo) const {
    return column(QLatin1String(tabla), QLatin1String(campo), FolderKind::Workstation);
  }

  // Generates the report from the real built template and returns the text of its PDF. The tests
  // call it after the print button, which itself only leaves the template's name in
  // servicios.informes here. QFile::copy does not overwrite, so a second call with the same
  // template in one test would fail the expectation.
  QString pdf(const char* plantilla) {
    const QString nombre = QString::fromLatin1(plantilla);
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + nombre, p.PathPrograma + nombre));
    return informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + nombre));
  }
};

// The form opens on the current teachers in order of name, on leave or not: E5 is missing and C3
// is there. Unticking CursoActual brings E5 in second, since ANTIGUO sorts between ALONSO and
// BLANCO.
TEST_F(Listados, GeneralListSelections) {
  auto f = formtest::mostrar(new TRelacionGeneralProfesoresForm(p));
  EXPECT_EQ(claves(*f->wwProfesTable), (QStringList{"A1", "B2", "C3", "D4", "F6", "F7"}));
  const struct {
    std::function<void(TRelacionGeneralProfesoresForm&)> elige;
    QStringList esperados;
  } casos[] = {
      // Nothing chosen: every teacher, an earlier staff's too.
      {[](auto& g) { g.CursoActual->click(); }, {"A1", "E5", "B2", "C3", "D4", "F6", "F7"}},
      {[](auto& g) { g.Catedratico->click(); }, {"A1"}},
      {[](auto& g) { g.JDpto->click(); }, {"A1"}},
      // A level without a group makes a tutor.
      {[](auto& g) { g.Tutores->click(); }, {"A1", "B2", "C3"}},
      {[](auto& g) { g.Titulares->setCurrentText("Sustitutos"); }, {"B2"}},
      {[](auto& g) { g.Titulares->setCurrentText("Todos"); }, {"A1", "B2", "C3", "D4", "F6", "F7"}},
      {[](auto& g) { g.Situacion->setCurrentText("Baja"); }, {"C3"}},
      {[](auto& g) { g.wwDBCategoriaComboBox->setCurrentText("maestros"); }, {"B2"}},
      // A text that names no category: the teachers without one.
      {[](auto& g) { g.wwDBCategoriaComboBox->setCurrentText("Nada"); }, {"C3", "F6", "F7"}},
  };
  // A new form for each case, because click() toggles: on a reused form the conditions would add
  // up and a second click would undo the first.
  for (const auto& c : casos) {
    auto g = formtest::mostrar(new TRelacionGeneralProfesoresForm(p));
    c.elige(*g);
    EXPECT_EQ(claves(*g->wwProfesTable), c.esperados) << c.esperados.join(',').toStdString();
  }
  // The first form was never touched, so row 0 is A1, whose code 0590 is shown here by its name;
  // the scratch table for printing keeps the code.
  EXPECT_EQ(f->wwProfesTable->valueAt(0, f->wwProfesTable->field("NOMCATEG")->index()).toString(),
            "Profesores de Secundaria");
  uitest::saveScreenshot(f.get(), "TRelacionGeneralProfesoresForm");
}

// Follows one selection through the whole path: the choices on screen, the two scratch tables
// written by the print button, and the page made from them. Tutores leaves A1, B2 and C3, hence
// three rows and "Total: 3 profesores".
TEST_F(Listados, GeneralListPrintsTheTeachersAndTheChoices) {
  auto f = formtest::mostrar(new TRelacionGeneralProfesoresForm(p));
  f->Titulares->setCurrentText("Todos");
  f->Tutores->click();
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"GRAL_PRO.TLP"});
  const auto lineas = rows("TempPLG1", FolderKind::Workstation);
  ASSERT_EQ(lineas.size(), 3);
  EXPECT_EQ(lineas[0].value("CLAVE"), "A1");
  EXPECT_EQ(lineas[0].value("CATEGORIA"), "0590");  // codes stay codes
  EXPECT_EQ(lineas[0].value("FECHANACIM").toDate(), QDate(1970, 5, 4));
  EXPECT_EQ(lineas[0].value("CATEDRA").toBool(), true);
  EXPECT_EQ(lineas[0].value("TUT_PD_DIA"), "Lunes");
  const auto cab = rows("TempPLG0", FolderKind::Workstation);
  ASSERT_EQ(cab.size(), 1);
  EXPECT_EQ(cab[0].value("TITULARES"), "Todos");
  EXPECT_EQ(cab[0].value("SITUACION"), "todos");
  EXPECT_EQ(cab[0].value("CATEGORIA"), "todas");
  EXPECT_TRUE(cab[0].value("PROFACTUAL").toBool());
  EXPECT_TRUE(cab[0].value("TUTOR").toBool());
  EXPECT_FALSE(cab[0].value("CATEDRA").toBool());
  const QString texto = pdf("GRAL_PRO.TLP");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Relación General de Profesores", "Profesores: Todos", "Situación: todos",
              "Tutores", "A1", "ALONSO PAZ, ANA", "01234567L", "MAT", "0590", "MESO1A",
              "04/05/1970", "B2", "BLANCO RIOS, LUIS", "C3", "CANO VERA, EVA",
              "Total: 3 profesores"}))
      << texto.toStdString();
}

// Unlike the general list, this form opens with the situation already at "Activo", so C3, on
// leave, is left out together with E5.
TEST_F(Listados, StaffMeetingSheetListsTheActiveCurrentStaff) {
  auto f = formtest::mostrar(new TRelacionClaustralesForm(p));
  EXPECT_EQ(f->Situacion->currentText(), "Activo");
  EXPECT_EQ(claves(*f->wwProfesTable), (QStringList{"A1", "B2", "D4", "F6", "F7"}));
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"CLAUSTRA.TLP"});
  EXPECT_EQ(columna("TempPCla", "CLAVE"), (QStringList{"A1", "B2", "D4", "F6", "F7"}));
  // Index 1 is B2, the only seeded teacher with a SEXO.
  EXPECT_EQ(columna("TempPCla", "SEXO").value(1), "H");
  const QString texto = pdf("CLAUSTRA.TLP");
  // The sheet numbers its lines, so the last teacher, F7, must follow a 5, the same figure as the
  // total.
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Hoja de Firmas", "Firma", "1", "A1", "ALONSO PAZ, ANA", "01234567L", "2", "B2",
              "5", "F7", "RUIZ GÓMEZ, MARTA", "Total: 5 claustrales"}))
      << texto.toStdString();
  uitest::saveScreenshot(f.get(), "TRelacionClaustralesForm");
}

TEST_F(Listados, TeachersByDepartmentOnScreenAndEveryDepartmentPrinted) {
  auto f = formtest::mostrar(new TInfprofesoresPorDptosForm(p));
  // Física comes first by name, but its only teacher is not current, so the form opens with its
  // grid hidden until a department with teachers is chosen.
  EXPECT_EQ(f->DptosBoxEdit->currentText(), "Física");  // the first by name
  EXPECT_TRUE(f->wwProfesDBGrid->isHidden());
  f->DptosBoxEdit->setCurrentIndex(f->DptosBoxEdit->findText("Matemáticas"));
  EXPECT_FALSE(f->wwProfesDBGrid->isHidden());
  EXPECT_EQ(claves(*f->wwProfesTable), QStringList{"A1"});  // C3 is on leave
  // Aten_Pad joins two columns of PROFESOR: TUT_PD_DIA "Lunes" and TUT_PD_HOR "3" give "Lunes
  // (3ªh.)".
  EXPECT_EQ(f->wwProfesTable->valueAt(0, f->wwProfesTable->field("Aten_Pad")->index()).toString(),
            "Lunes (3ªh.)");
  uitest::saveScreenshot(f.get(), "TInfprofesoresPorDptosForm");

  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"Inf_PDpt.TLP"});
  // Every department with chosen teachers, in the order of name and teacher joined; nobody
  // without a department.
  EXPECT_EQ(columna("TempIDpt", "CLAVE"), (QStringList{"B2", "F6", "F7", "A1"}));
  // Row 3 is A1, since "Lengua..." sorts before "Matemáticas...". In this table DPTO has the code
  // and DEPARTAMEN the name, whereas DEPARTAMEN in PROFESOR has the code.
  const auto filas = rows("TempIDpt", FolderKind::Workstation);
  EXPECT_EQ(filas[3].value("DPTO"), "MAT");
  EXPECT_EQ(filas[3].value("DEPARTAMEN"), "Matemáticas");
  EXPECT_EQ(filas[3].value("DPTO_NOM"), "MatemáticasALONSO PAZ, ANA");
  // The pattern is shift, blank, then course-level-group. The hyphens stay when parts are empty,
  // so B2 gives "-BACH-" and F6, with no tutorship, gives "--".
  EXPECT_EQ(filas[3].value("TUTORIA"), "M 1-ESO-A");
  EXPECT_EQ(filas[3].value("TUT_PADRES"), "Lunes (3ªh.)");
  EXPECT_EQ(filas[3].value("TUT_ALUM"), "Martes (ªh.)");  // a day without its hour
  EXPECT_EQ(filas[0].value("TUTORIA"), "-BACH-");
  EXPECT_EQ(filas[1].value("TUTORIA"), "--");
  EXPECT_EQ(claves(*f->wwProfesTable), QStringList{"A1"});  // the screen's selection is back
  const QString texto = pdf("Inf_PDpt.TLP");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Profesores por Departamentos", "Departamento: Lengua (LEN)", "B2",
              "BLANCO RIOS, LUIS", "F6", "F7", "Departamento: Matemáticas (MAT)", "A1",
              "ALONSO PAZ, ANA", "925000001", "M 1-ESO-A", "Lunes (3ªh.)", "Total: 4 profesores"}))
      << texto.toStdString();

  // The recorded names pile up from one print to the next, so they are cleared to prove that an
  // empty department sends no report and only shows the message.
  servicios.informes.clear();
  f->DptosBoxEdit->setCurrentIndex(f->DptosBoxEdit->findText("Física"));
  f->BotonImprimir->click();
  EXPECT_TRUE(servicios.informes.isEmpty());
  EXPECT_EQ(messages().last(), "No existen Profesores en el Departamento");
}

// The form opens on ESO, which gives A1 and C3; B2 appears only once the level is BACH.
TEST_F(Listados, TutorsByShiftAndLevelWhileThePrintListsEveryTutor) {
  auto f = formtest::mostrar(new TInfProfesoresTutoresForm(p));
  EXPECT_EQ(f->NumeroLabel->text(), "2 Profesores");
  EXPECT_EQ(claves(*f->wwProfesTable), (QStringList{"A1", "C3"}));
  const struct {
    const char* turno;
    const char* nivel;
    QStringList esperados;
  } casos[] = {
      {"", "ESO", {"A1", "C3"}}, {"M", "ESO", {"A1"}}, {"", "BACH", {"B2"}}, {"M", "Todos", {"A1"}}};
  for (const auto& c : casos) {
    f->TurnoEdit->setText(c.turno);
    f->NivelBoxEdit->setCurrentText(c.nivel);
    EXPECT_EQ(claves(*f->wwProfesTable), c.esperados) << c.turno << c.nivel;
  }
  EXPECT_EQ(f->NumeroLabel->text(), "1 Profesores");
  uitest::saveScreenshot(f.get(), "TInfProfesoresTutoresForm");
  f->TurnoEdit->setText("T");
  EXPECT_EQ(messages().last(), "No existen Profesores Tutores en el Nivel indicado");
  EXPECT_TRUE(f->NumeroLabel->isHidden());

  // Printed while the screen shows nobody, which proves that the print makes its own selection.
  // B2, a tutor with neither course nor group, is not in it although the screen finds him under
  // BACH.
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"Inf_PTut.TLP"});
  const auto filas = rows("TempITut", FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 2);
  EXPECT_EQ(filas[0].value("TNCG"), "MESO1A");
  // TNC is the same code without the group: "MESO1A" gives "MESO1".
  EXPECT_EQ(filas[0].value("TNC"), "MESO1");
  EXPECT_EQ(filas[0].value("TUTORIA"), "M 1-ESO-A");
  EXPECT_EQ(filas[1].value("TNCG"), "ESO2B");
  EXPECT_EQ(filas[1].value("TUTORIA"), "2-ESO-B");  // no shift, no leading blank
  EXPECT_EQ(filas[1].value("DEPARTAMEN"), "MAT");
  const QString texto = pdf("Inf_PTut.TLP");
  // The page has C3 before A1, the reverse of the rows in TempITut, in keeping with "ESO2B"
  // sorting before "MESO1A".
  EXPECT_TRUE(informetest::enOrden(texto, {"Profesores Tutores", "2-ESO-B", "C3", "CANO VERA, EVA",
                                           "M 1-ESO-A", "A1", "ALONSO PAZ, ANA", "Lunes (3ªh.)",
                                           "Total: 2 tutores"}))
      << texto.toStdString();
}

TEST_F(Listados, AttentionHoursByDepartment) {
  auto f = formtest::mostrar(new TInfAtencionPadresForm(p));
  // All seven seeded teachers, E5 included; from the first choice on, even an empty one, only
  // current teachers are listed.
  EXPECT_EQ(claves(*f->wwProfesTable).size(), 7);  // no condition before the first choice
  const struct {
    const char* dpto;
    QStringList esperados;
  } casos[] = {{"Matemáticas", {"A1", "C3"}},
               {"", {"A1", "B2", "C3", "D4", "F6", "F7"}},
               {"Nada", {"D4"}}};
  // An empty text lifts the department condition, while one that names no department selects the
  // teachers without one, here D4. C3 counts under Matemáticas although on leave, unlike in the
  // listing by department.
  for (const auto& c : casos) {
    f->DptosBoxEdit->setCurrentText(QString::fromUtf8(c.dpto));
    EXPECT_EQ(claves(*f->wwProfesTable), c.esperados) << c.dpto;
  }
  f->DptosBoxEdit->setCurrentText("Matemáticas");
  EXPECT_EQ(f->NumeroLabel->text(), "2 Profesores");
  uitest::saveScreenshot(f.get(), "TInfAtencionPadresForm");
  f->DptosBoxEdit->setCurrentText("Música");
  EXPECT_EQ(messages().last(), "No existen Profesores en el Departamento");
  EXPECT_TRUE(f->wwProfesDBGrid->isHidden());

  // The last choice on screen was Música, with no teachers, yet the print has every current
  // teacher with a department, ordered by department name and then teacher: Lengua's three, then
  // A1 and C3.
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"Inf_PAte.TLP"});
  EXPECT_EQ(columna("TempIAte", "CLAVE"), (QStringList{"B2", "F6", "F7", "A1", "C3"}));
  EXPECT_EQ(columna("TempIAte", "TUT_PADRES").value(3), "Lunes (3ªh.)");
  const QString texto = pdf("Inf_PAte.TLP");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Atención a Padres y Alumnos", "Departamento: Lengua", "B2", "F6", "F7",
              "Departamento: Matemáticas", "A1", "M 1-ESO-A", "Lunes (3ªh.)", "Martes (ªh.)", "C3",
              "2-ESO-B", "Total: 5 profesores"}))
      << texto.toStdString();
}

TEST_F(Listados, DepartmentMeetingsOfTheDepartmentsSomeTeacherNames) {
  auto f = formtest::mostrar(new TInfReunionesDepartamentoForm(p));
  // Física is listed although the one teacher who names it, E5, is not current: naming the
  // department is enough here.
  EXPECT_EQ(claves(*f->TablaRD, "DPTO"), (QStringList{"Física", "Lengua", "Matemáticas"}));
  uitest::saveScreenshot(f.get(), "TInfReunionesDepartamentoForm");
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"Inf_PRD.TLP"});
  const QString texto = pdf("Inf_PRD.TLP");
  EXPECT_TRUE(informetest::enOrden(texto, {"Reuniones de Departamento", "FIS", "Física",
                                           "Miércoles", "16:30", "LEN", "Lengua", "Martes",
                                           "MAT", "Matemáticas", "Lunes", "16:00"}))
      << texto.toStdString();
  // The ordered check above only looks for texts that must be present, so the absence of Música
  // needs its own.
  EXPECT_FALSE(texto.contains("Música"));
}

TEST_F(Listados, TeachersAndTheGroupsOfEachSubject) {
  // A subject counts for the groups column only with TIPO "L" and GRUPO "DD" together: TUT fails
  // the first and GUA the second.
  for (const auto& [cod, tipo, grupo] :
       {std::tuple{"MAT1", "L", "DD"}, std::tuple{"FQ", "L", "DD"}, std::tuple{"TUT", "C", "DD"},
        std::tuple{"GUA", "L", "GU"}, std::tuple{"LEN2", "L", "DD"}})
    row("ASIGNOM", {{"COD", cod}, {"TIPO", tipo}, {"GRUPO", grupo}});
  auto carga = [this](const char* clave, const char* asig, const char* turno, const char* nivel,
                      const char* curso, const char* grupo) {
    row("PROFASIG", {{"CLAVE", clave}, {"ASIGNATURA", asig}, {"TURNO", turno}, {"NIVEL", nivel},
                     {"CURSO", curso}, {"GRUPO", grupo}});
  };
  // MAT1, FQ, MAT1 in that order shows that the groups are gathered by subject, subjects keeping
  // the order of their first row, and not just joined row after row.
  carga("A1", "MAT1", "M", "ESO", "1", "A");
  carga("A1", "FQ", "M", "ESO", "2", "C");
  carga("A1", "MAT1", "M", "ESO", "1", "B");
  carga("A1", "MAT1", "M", "ESO", "1", "A");  // twice: written twice
  carga("A1", "TUT", "M", "ESO", "1", "A");   // a complementary period
  carga("A1", "GUA", "M", "ESO", "1", "A");   // not given to a group directly
  carga("A1", "XX", "M", "ESO", "1", "A");    // a subject ASIGNOM lacks
  carga("F6", "MAT1", "", "ESO", "2", "");    // no group: skipped
  // Enough to overflow the column: "LEN2(" plus twenty "T1BACHZ" with their separators and the
  // closing bracket would be 5 + 140 + 38 + 1 = 184 characters, and the text is cut at 150.
  for (int i = 0; i < 20; ++i) carga("D4", "LEN2", "T", "BACH", "1", "Z");
  auto f = formtest::mostrar(new TProfAsigForm(p));
  // Has to stop the test when null, because the lines below dereference it.
  ASSERT_TRUE(f->Tabla);
  EXPECT_EQ(claves(*f->Tabla), (QStringList{"A1", "B2", "C3", "D4", "F6", "F7"}));
  // The scratch table is already filled when the form opens, with one row for each current
  // teacher, whether or not they have groups; no print is needed first.
  const auto filas = rows("TempPGru", FolderKind::Workstation);
  ASSERT_EQ(filas.size(), 6);
  EXPECT_EQ(filas[0].value("GRUPOS"), "MAT1(M1ESOA, M1ESOB, M1ESOA); FQ(M2ESOC)");
  EXPECT_EQ(filas[0].value("TUTORIA"), "M 1-ESO-A");
  EXPECT_EQ(filas[1].value("GRUPOS").toString(), "");
  EXPECT_EQ(filas[3].value("GRUPOS").toString().size(), 150);
  EXPECT_TRUE(filas[3].value("GRUPOS").toString().startsWith("LEN2(T1BACHZ, T1BACHZ"));
  // F6 has a load row, but without a group, so the result is the same empty text as for B2, who
  // has none.
  EXPECT_EQ(filas[4].value("GRUPOS").toString(), "");
  EXPECT_EQ(filas[4].value("TUTORIA"), "--");

  // Narrows the screen to B2 just before printing, so that the six teachers on the page show that
  // the print does not follow this choice.
  f->Titulares->setCurrentText("Sustitutos");
  EXPECT_EQ(claves(*f->Tabla), QStringList{"B2"});
  uitest::saveScreenshot(f.get(), "TProfAsigForm");
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"InfPAGru.TLP"});
  const QString texto = pdf("InfPAGru.TLP");  // the print lists every current teacher
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Profesores y Grupos", "A1", "ALONSO PAZ, ANA", "MAT", "M 1-ESO-A",
              "MAT1(M1ESOA, M1ESOB, M1ESOA); FQ(M2ESOC)", "B2", "C3", "D4", "F6", "F7",
              "Total: 6 profesores"}))
      << texto.toStdString();
}

}  // namespace
