// "Ausencias de Profesores. Evolución mensual": the selection of teachers, the hours by kind with
// each field rounded to even, the month columns from September and their footers, and the print.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QToolButton>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "staff/TFaltasProfesEvolucionForm.h"
#include "ui/DbGrid.h"

namespace {

using tav::common::FolderKind;
using tav::staff::TFaltasProfesEvolucionForm;

// The fixture sets up teachers who each test one filter or rounding case, and absences spread over
// the school year. contar makes the choices in the form and runs the count, which leaves its
// result in the workstation table TempEFP1; lineas reads that table back. The table names its
// columns by calendar month, M1 being January, while the grid and its footers run from September,
// so the tests check both orders. Printing then adds the choices in TempEFP0.
class Evolucion : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"PROFESOR", "FALTASP", "DPTOS", "CENTRO"}) create(t);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
    // Teachers store the department code, whereas the form's list is searched by the department
    // name.
    row("DPTOS", {{"CODIGO", "MAT"}, {"DPTO", "Matemáticas"}});
    row("DPTOS", {{"CODIGO", "LEN"}, {"DPTO", "Lengua"}});
    // P1 meets every condition. P2 differs by department, P3 is a substitute, P4 is on leave and
    // P0 is not current staff. P5 would qualify but has no absences, so no line is expected for
    // it; P6 has only 0.4 hours, which round to 0.
    profesor("P1", "ALBA RUIZ, ANA", "MAT", "T", "A");
    profesor("P2", "BENITO SOL, JUAN", "LEN", "T", "A");
    profesor("P3", "CANO PEREZ, EVA", "MAT", "S", "A");
    profesor("P4", "DIAZ GIL, LUIS", "MAT", "T", "B");
    profesor("P5", "ESTEBAN MAS, ROSA", "MAT", "T", "A");
    profesor("P6", "FUENTES LARA, IVAN", "MAT", "T", "A");
    profesor("P0", "ANTIGUO, PEDRO", "MAT", "T", "A", false);
    // Halves are chosen on purpose: rounding to even turns 2.5 and 1.5 both into 2, 3.5 into 4 and
    // 0.5 into 0.
    falta("P1", QDate(2025, 10, 3), 2.5, 1.5, 1);
    falta("P1", QDate(2025, 10, 10), 3.5, 0, 0);
    falta("P1", QDate(2026, 5, 20), 0.5, 3, 0);
    falta("P1", QDate(), 5, 0, 0);  // without a date: not counted
    falta("P2", QDate(2026, 1, 12), 4, 0, 2);
    falta("P3", QDate(2025, 11, 5), 2, 0, 0);
    falta("P4", QDate(2025, 12, 1), 1, 0, 0);
    falta("P6", QDate(2025, 10, 7), 0.4, 0, 0);
    falta("P0", QDate(2025, 10, 1), 7, 0, 0);
  }

  void profesor(const char* clave, const char* nombre, const char* dpto, const char* tit,
                const char* alta, bool actual = true) {
    row("PROFESOR", {{"CLAVE", clave}, {"NOMBRE", nombre}, {"DEPARTAMEN", dpto},
                     {"TITULAR_SUST", tit}, {"ALTA_BAJA", alta}, {"PROFACTUAL", actual}});
  }
  void falta(const char* clave, const QDate& d, double lectivas, double cargos, double complem) {
    // An invalid date is stored as an empty value, which gives the row without a date that the
    // count has to leave out.
    row("FALTASP", {{"CLAVE", clave}, {"FECHA", d.isValid() ? QVariant(d) : QVariant()}, {"LECTIVAS", lectivas}, {"CARGOS", cargos},
                    {"COMPLEMENT", complem}});
  }

  std::unique_ptr<TFaltasProfesEvolucionForm> contar(const char* tipo, const char* dpto,
                                                     const char* titulares = "",
                                                     const char* situacion = "") {
    auto f = std::make_unique<TFaltasProfesEvolucionForm>(p);
    f->wwTipoDBComboBox->setCurrentText(QString::fromUtf8(tipo));
    // A name missing from the list gives -1 and so no department, which would make the choices
    // incomplete.
    f->DptosBoxEdit->setCurrentIndex(f->DptosBoxEdit->findText(QString::fromUtf8(dpto)));
    f->Titulares->setCurrentText(titulares);
    f->Situacion->setCurrentText(situacion);
    f->Contar();
    return f;
  }

  // "CLAVE F_TOTALES M1..M12" of each line in name order.
  QStringList lineas() const {
    QStringList out;
    for (const QVariantMap& r : rows("TempEFP1", FolderKind::Workstation)) {
      QStringList l{r.value("CLAVE").toString(), r.value("F_TOTALES").toString()};
      for (int m = 1; m <= 12; ++m) l << r.value(QStringLiteral("M%1").arg(m)).toString();
      out << l.join(' ');
    }
    return out;
  }
};

TEST_F(Evolucion, CountsTheChosenTeachersMonthByMonthWithFooters) {
  auto f = contar("Lectivas + Cargos", "Matemáticas", "Titulares", "Activo");
  // 3 October: 2.5 + 1.5 as 2 + 2; 10 October: 3.5 as 4; 20 May: 0.5 + 3 as 0 + 3. A teacher
  // whose only row rounds to 0 still has a line; substitutes, teachers on leave, of another
  // department or of an earlier staff have none.
  EXPECT_EQ(lineas(), (QStringList{"P1 11 0 0 0 0 3 0 0 0 0 8 0 0", "P6 0 0 0 0 0 0 0 0 0 0 0 0 0"}));
  // May shows why each field is rounded on its own: 0.5 + 3 gives 0 + 3 = 3, while rounding the
  // sum 3.5 would give 4 and a total of 12 instead of 11.
  EXPECT_TRUE(f->BotonImprimir->isEnabled());
  EXPECT_FALSE(f->RecuentosDBGrid->isHidden());
  tav::ui::DbGrid* g = f->RecuentosDBGrid;
  QStringList titulos, pies;
  for (const auto& c : g->columns()) titulos << c.title;
  for (int i = 0; i < g->columns().size(); ++i) pies << g->footerText(i);
  EXPECT_EQ(titulos, (QStringList{"Profesor", "Sep.", "Oct.", "Nov.", "Dic.", "Ene.", "Feb.",
                                  "Mar.", "Abr.", "May.", "Jun.", "Jul.", "Ago", "Totales"}));
  // The first footer, under the teacher's name, is skipped. October's 8 is therefore second and
  // May's 3 ninth, followed at the end by their sum, 11.
  EXPECT_EQ(pies.mid(1), (QStringList{"0", "8", "0", "0", "0", "0", "0", "0", "3", "0", "0", "0",
                                      "11"}));
  EXPECT_EQ(g->dataset()->recordCount(), 2);
}

TEST_F(Evolucion, EveryDepartmentAndKindOfHours) {
  auto f = contar("Todas", "TODOS LOS DEPARTAMENTOS", "Todos", "todos");
  // With complementary hours P1 gains 1 on 3 October: 2 + 2 + 1 + 4 = 9 for the month and 12 for
  // the year. P2 has 4 + 2 = 6 in January. P0 stays out even with every choice open.
  EXPECT_EQ(lineas(), (QStringList{"P1 12 0 0 0 0 3 0 0 0 0 9 0 0",
                                   "P2 6 6 0 0 0 0 0 0 0 0 0 0 0",
                                   "P3 2 0 0 0 0 0 0 0 0 0 0 2 0",
                                   "P4 1 0 0 0 0 0 0 0 0 0 0 0 1",
                                   "P6 0 0 0 0 0 0 0 0 0 0 0 0 0"}));
  // Element 0 is the grand total of the lines: 12 + 6 + 2 + 1 + 0 = 21.
  EXPECT_EQ(f->Totales()[0], 21);
  f.reset();  // one form at a time holds the scratch table, as the modal form does
  // The form returned is not kept, so it is destroyed at the end of this statement; the table it
  // filled remains for lineas to read.
  contar("Complementarias", "Lengua");
  EXPECT_EQ(lineas(), QStringList{"P2 2 2 0 0 0 0 0 0 0 0 0 0 0"});
}

TEST_F(Evolucion, IncompleteChoicesCountNothing) {
  auto f = std::make_unique<TFaltasProfesEvolucionForm>(p);
  // The kind of hours is chosen from the list: a text of one's own cannot be typed.
  EXPECT_FALSE(f->wwTipoDBComboBox->isEditable());
  // On a list that cannot be edited, setting a text that is not among the entries changes nothing,
  // so no kind of hours gets chosen.
  f->wwTipoDBComboBox->setCurrentText("Lectivas y más");
  f->Contar();
  EXPECT_EQ(messages(), QStringList{"Datos incompletos"});
  EXPECT_FALSE(f->BotonImprimir->isEnabled());
  // The refusal comes before any scratch table is created, not after an empty count.
  EXPECT_FALSE(QFile::exists(path("TempEFP1", FolderKind::Workstation)));
}

TEST_F(Evolucion, PrintsTheChoicesAndTheMonths) {
  auto f = contar("Lectivas + Cargos", "Matemáticas", "Titulares", "Activo");
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"EvoFaltP.TSF"});
  // The header table holds a single row with the choices as text, which is what the report prints
  // above the months.
  const auto cab = rows("TempEFP0", FolderKind::Workstation);
  ASSERT_EQ(cab.size(), 1);
  EXPECT_EQ(cab[0].value("PROFESORES"), "Titulares");
  EXPECT_EQ(cab[0].value("SITUACION"), "Activo");
  EXPECT_EQ(cab[0].value("DPTO"), "Matemáticas");
  EXPECT_EQ(cab[0].value("TIPO"), "Lectivas + Cargos");
  ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/EvoFaltP.TSF",
                          p.PathPrograma + "EvoFaltP.TSF"));
  const QString texto =
      informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + "EvoFaltP.TSF"));
  // The figures 8, 3 and 11 are expected twice: in the line of P1 and again in the totals, since
  // P6 adds only zeros.
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Evolución mensual", "Lectivas + Cargos", "Matemáticas", "Titulares", "Activo",
              "Sep.", "Oct.", "May.", "Ago.", "Totales", "ALBA RUIZ, ANA", "P1", "8", "3", "11",
              "FUENTES LARA, IVAN", "Totales", "8", "3", "11"}))
      << texto.toStdString();
  // The form is shown only now, for the picture; counting and printing above worked without
  // showing it.
  auto mostrado = formtest::mostrar(f.release());
  uitest::saveScreenshot(mostrado.get(), "TFaltasProfesEvolucionForm");
}

}  // namespace
