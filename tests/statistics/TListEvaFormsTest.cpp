// The four result lists on a small school (TListEvaFixture.h): who is listed and with what, the
// groups the shift brings and the stepping through them, the threshold and the school of origin,
// what an incomplete or empty selection says, the header rows and the four templates printed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "BuildFolders.h"
#include "InformeTestSupport.h"
#include "TListEvaFixture.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "statistics/ListaResultados.h"
#include "statistics/TListEva1Form.h"
#include "statistics/TListEva2Form.h"
#include "statistics/TListEva3Form.h"
#include "statistics/TListEva4Form.h"
#include "ui/DbGrid.h"

namespace {

using namespace tav::statistics;

// A drop-down list set to `texto` (offered when the list lacks it); nothing chosen for "".
void elige(QComboBox* lista, const QString& texto) {
  if (texto.isEmpty()) {
    // An index of -1 leaves the list without a current entry, so a form that reads its text gets
    // an empty string, as when the user has chosen nothing.
    lista->setCurrentIndex(-1);
    return;
  }
  // A list that is not editable ignores setCurrentText for a text it lacks, so the entry is added
  // first. That is how a test can ask for course "4", which no level has.
  if (lista->findText(texto) < 0) lista->addItem(texto);
  lista->setCurrentText(texto);
}

// Builds the forms on the school of the fixture, fills in their panels and reads back what they
// show and print. The scratch tables are read with `lineas` and `column`, the grid with
// `mostrados`.
class Listas : public listastest::EscuelaListas {
 protected:
  // The level is set before the course and the evaluation because a change of level refills the
  // course list and can drop the course chosen. The lists that a form may leave null are skipped:
  // TListEva4Form has no evaluations, for one.
  template <class Form>
  std::unique_ptr<Form> lista(const QString& turno, const QString& nivel, const QString& curso,
                              const QString& eval = {}) {
    auto f = std::make_unique<Form>(p);
    f->TurnoEdit->setText(turno);
    if (f->ComboBoxNiveles) elige(f->ComboBoxNiveles, nivel);
    elige(f->CursoBoxEdit, curso);
    if (f->ComboBoxEvaluaciones) elige(f->ComboBoxEvaluaciones, eval);
    return f;
  }
  // The EXPED of the rows the grid shows now.
  static QStringList mostrados(const ListaResultados& f) {
    QStringList out;
    // Resultado() is null until a count has succeeded, so this needs a Contar() that showed a
    // result. The rows are those of the current group, not of the whole scratch table.
    f.Resultado()->forEachRow([&] {
      out << f.Resultado()->field("EXPED")->asString().trimmed();
      return true;
    });
    return out;
  }
  // Asks isHidden() and not isVisible(): the forms are mostly never shown in these tests, and a
  // child of a window not shown is not visible even when nothing has hidden it.
  static bool resultadoVisible(const ListaResultados& f) {
    return !f.Panel1->isHidden() && !f.RecuentosDBGrid->isHidden() && f.BotonImprimir->isEnabled() &&
           f.BotonSiguiente->isEnabled() && f.BotonAnterior->isEnabled();
  }
  // To be called after BotonImprimir has been clicked, since the report is made from the scratch
  // tables the count and the print leave behind. Returns the text of the report; the PDF itself
  // stays in the screenshots folder, "ListEva1.TLE" as "ListEva1.pdf".
  QString pdf(const QString& plantilla) {
    // QFile::copy does not overwrite, so a template already in the program folder would make the
    // copy fail.
    QFile::remove(p.PathPrograma + plantilla);
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + plantilla, p.PathPrograma + plantilla));
    const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + plantilla);
    const QString dir = tavtest::binaryDir() + "/screenshots";
    QDir().mkpath(dir);
    tav::report::exportPdf(doc, dir + '/' + QFileInfo(plantilla).completeBaseName() + ".pdf");
    return informetest::textoPdf(doc);
  }
};

TEST_F(Listas, PromotingPupilsOfTheCourseAreListedWithTheirFailedScoredSubjects) {
  auto f = lista<TListEva1Form>("D", "", "2", "PRIMERA");
  EXPECT_EQ(f->NivelEdit->text(), "ESO");
  EXPECT_TRUE(f->NivelEdit->isReadOnly());
  // The shift D does not filter the pupils: 206 of shift N is expected too. PROMO is expected
  // empty in the scratch rows although ALUMOBS holds "S" for the three.
  f->Contar();
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // Not listed: 203 ("s"), 204 ("N"), 205 (no ALUMOBS row), 207 (withdrawn), 208 (no grades),
  // 101 (course 1). REL is not scored, FR not of the course, a blank MAT not a grade.
  EXPECT_EQ(lineas("TempLEs1", {"EXPED", "NOMBRE", "ASIG_SUSP", "NUM_SUSP", "GRUPO", "TNCG", "PROMO"}),
            (QStringList{"201|ALBA ROS, EVA|MAT, LEN,|2|A|DESO2A|", "202|BOSCH ROS, EVA||0|A|DESO2A|",
                         "206|FERRO ROS, EVA|MAT, LEN, ING,|3|C|NESO2C|"}));
  // Counts the pupils of the course who have not withdrawn, 201 to 206 and 208, and not just the
  // three listed.
  EXPECT_EQ(f->AlumnosContados(), 7);
  // 206's shift brings no group, 205 without a shift brings his; no wrapping at either end.
  ASSERT_EQ(f->Grupos(), (QStringList{"A", "B", "E"}));
  EXPECT_TRUE(resultadoVisible(*f));
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo A");
  EXPECT_EQ(mostrados(*f), (QStringList{"201", "202"}));
  f->BotonAnterior->click();
  EXPECT_EQ(f->GrupoActual(), 0);
  // From A the three clicks go to B, to E and then nowhere. The single step back below must give
  // B, which shows that the click past the end was not counted.
  for (int i = 0; i < 3; ++i) f->BotonSiguiente->click();
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo E");
  // Group E is offered because 205 is in the course, but he is not among the listed, so its grid
  // is empty.
  EXPECT_TRUE(mostrados(*f).isEmpty());
  f->BotonAnterior->click();
  EXPECT_EQ(f->GrupoLabel->text(), "Grupo B");
}

TEST_F(Listas, TheShiftChoosesTheGroupsButNeverThePupils) {
  struct Caso {
    QString turno;
    QStringList grupos;
  };
  // 205 has no shift and brings E to each of the three selections. With an empty shift he is the
  // only one to bring a group; N adds the C of 206.
  for (const Caso& c : {Caso{"D", {"A", "B", "E"}}, Caso{"", {"E"}}, Caso{"N", {"C", "E"}}}) {
    SCOPED_TRACE(c.turno.toStdString());
    auto f = lista<TListEva2Form>(c.turno, "ESO", "2", "PRIMERA");
    f->Contar();
    EXPECT_EQ(f->Grupos(), c.grupos);
    // 202 is missing because he has no failures and the threshold, left empty, counts as 0.
    EXPECT_EQ(column("TempLEs2", "EXPED", FolderKind::Workstation),
              (QStringList{"201", "203", "204", "205", "206"}));
  }
}

TEST_F(Listas, PupilsWithMoreFailuresThanTheThresholdAreListed) {
  struct Caso {
    QString umbral;  // as typed; empty counts as 0
    QStringList listados;
  };
  // The comparison is strict: with 2, pupils 201 and 204, who have exactly two failures, drop out
  // and 206 with three stays. With -1 even 202 with none is listed, but not 208, who has no grades
  // at all. 204 has two: the blank MAT and the FR outside the course do not count.
  const Caso casos[] = {{"", {"201|2", "203|1", "204|2", "205|1", "206|3"}},
                        {"1", {"201|2", "204|2", "206|3"}},
                        {"2", {"206|3"}},
                        {"3", {}},
                        {"-1", {"201|2", "202|0", "203|1", "204|2", "205|1", "206|3"}}};
  auto f = lista<TListEva2Form>("D", "ESO", "2", "PRIMERA");
  EXPECT_TRUE(f->wwDBNumSuspensos->cleanText().isEmpty());
  // One form serves all the cases, so each count must replace the rows of the one before; rows
  // left over would show up in the next list.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.umbral.toStdString());
    // An emptied box is not the same as one showing 0: clear() removes the text, while setValue()
    // always writes a number.
    if (c.umbral.isEmpty())
      f->wwDBNumSuspensos->clear();
    else
      f->wwDBNumSuspensos->setValue(c.umbral.toInt());
    f->Contar();
    EXPECT_EQ(lineas("TempLEs2", {"EXPED", "NUM_SUSP"}), c.listados);
    // Nobody above the threshold still shows the first group, with an empty grid.
    EXPECT_TRUE(resultadoVisible(*f));
    EXPECT_EQ(f->GrupoLabel->text(), "Grupo A");
  }
  // The header is the selection of the count (a threshold cut to two characters), not the
  // panel as changed after it.
  f->wwDBNumSuspensos->setValue(123);
  f->Contar();
  elige(f->CursoBoxEdit, "1");
  f->wwDBNumSuspensos->setValue(5);
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"ListEva2.TLE"});
  // The evaluation is cut as well, PRIMERA to the five characters PRIME. Course 2 is that of the
  // count, not the 1 chosen afterwards.
  EXPECT_EQ(lineas("TempLE2a", {"TURNO", "NIVEL", "CURSO", "EVAL", "NUM_SUSP"}),
            QStringList{"D|ESO|2|PRIME|12"});
}

TEST_F(Listas, ALevelChangeKeysTheEvaluationOfTheNewLevel) {
  auto f = lista<TListEva2Form>("D", "ESO", "2", "PRIMERA");
  ASSERT_EQ(f->CursoBoxEdit->count(), 2);
  elige(f->ComboBoxNiveles, "BACH");
  // BACH has no course 2 but has a PRIMERA, keyed "P".
  EXPECT_EQ(f->CursoBoxEdit->currentText(), "");
  // The evaluation is kept by its description, while the course is emptied because the new level
  // does not offer it.
  EXPECT_EQ(f->ComboBoxEvaluaciones->currentText(), "PRIMERA");
  f->Contar();
  EXPECT_EQ(messages(), QStringList{"Datos incompletos"});
  EXPECT_TRUE(f->Panel1->isHidden());
  elige(f->CursoBoxEdit, "1");
  f->Contar();
  // The grade of 301 is stored under the expediente padded to six characters plus "P". With the
  // "1" that PRIMERA has in ESO, the row would not be found and the list would be empty.
  EXPECT_EQ(lineas("TempLEs2", {"EXPED", "ASIG_SUSP", "TNCG"}), QStringList{"301|MAT,|DBACH1A"});
}

TEST_F(Listas, IncompleteOrEmptySelectionsSayWhyAndShowNothing) {
  struct Caso {
    QString curso, eval;
    QStringList mensajes;
  };
  // Course "4" is added to the list by `elige`, so the selection is complete and the count goes on
  // to look for the course and its subjects, giving both messages in that order.
  const Caso casos[] = {
      {"", "PRIMERA", {"Datos incompletos. Debe indicar Curso y Evaluación"}},
      {"2", "", {"Datos incompletos. Debe indicar Curso y Evaluación"}},
      {"4", "PRIMERA",
       {"El Nivel/Curso indicado no existe", "No se han definido Asignaturas para este Nivel/Curso"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.curso.toStdString() + "/" + c.eval.toStdString());
    // The sink gathers messages across the cases, so it is emptied before each one.
    sink->messages.clear();
    // A new form for each case, so that a null Resultado() means this count opened nothing.
    auto f = lista<TListEva1Form>("D", "", c.curso, c.eval);
    f->Contar();
    EXPECT_EQ(messages(), c.mensajes);
    EXPECT_TRUE(f->Panel1->isHidden());
    EXPECT_FALSE(f->BotonImprimir->isEnabled());
    EXPECT_EQ(f->Resultado(), nullptr);
  }
  // A level whose scale has no failing grade.
  fila("NIVELES", {{"NIVELES", "FP"}});
  fila("NIVCUR", {{"NIVEL", "FP"}, {"CURSO", "1"}});
  fila("ASIGCUR", {{"CODASIG", "MAT"}, {"NIV_CUR", "FP1"}, {"PUNTUA", true}});
  // The only grade of the scale passes, so there is nothing by which a subject could count as
  // failed.
  fila("NOTAS", {{"NIVEL", "FP"}, {"TIPO", "1"}, {"CLAVE", "S"}, {"APROBADA", true}, {"NIVTIP", "FP1"}});
  fila("EVALUACI", {{"NIVEL", "FP"}, {"CLAVE", "1"}, {"DESCRIPCIO", "PRIMERA"}});
  sink->messages.clear();
  auto f = lista<TListEva3Form>("D", "FP", "1", "PRIMERA");
  f->Contar();
  EXPECT_EQ(messages(), QStringList{"No existen Notas definidas como \"No Aprobadas\" en FP"});
  EXPECT_TRUE(f->Panel1->isHidden());
  // A course without pupils.
  sink->messages.clear();
  // BACH has no course 2 in NIVCUR either, but this list reports only that there are no pupils.
  auto g = lista<TListEva4Form>("D", "BACH", "2");
  g->Contar();
  EXPECT_EQ(messages(), QStringList{"No existen alumnos con tales condiciones"});
  EXPECT_FALSE(g->BotonSiguiente->isEnabled());
}

TEST_F(Listas, SchoolOfOriginResultsListFailedAndPassedSubjectsWithTheirGrades) {
  auto f = lista<TListEva3Form>("D", "ESO", "2", "PRIMERA");
  EXPECT_EQ(f->CursoIngresoEdit->value(), 2025);
  EXPECT_TRUE(f->CursoIngresoEdit->isHidden());
  EXPECT_TRUE(f->Label2->isHidden());
  EXPECT_TRUE(f->Label3->isHidden());
  EXPECT_EQ(f->ComboBoxColegios->itemText(0), "");
  // The schools come sorted, LUNA before SOL, although the fixture stores them the other way
  // round; the blank entry before them stands for all schools.
  EXPECT_EQ(f->ComboBoxColegios->itemText(1), "CEIP LUNA");
  f->Contar();
  // Without a school everybody with grades is listed, 202 with no failures and 206 with no school
  // included; 208 has no grades and stays out.
  EXPECT_EQ(lineas("TempLEs3", {"EXPED", "ASIG_SUSP", "ASIG_APRO", "NUM_SUSP"}),
            (QStringList{"201|MAT(I), LEN(I)|ING(S)|2", "202||MAT(S), LEN(N), ING(S)|0",
                         "203|MAT(I)|ING(S)|1", "204|LEN(I), ING(I)||2", "205|MAT(I)||1",
                         "206|MAT(I), LEN(I), ING(I)||3"}));
  f->BotonImprimir->click();
  // The year goes out as 0 when no school is chosen, although the hidden box holds 2025.
  EXPECT_EQ(lineas("TempLE3a", {"NIVEL", "CENTROPROC", "ANNOINGRES"}), QStringList{"ESO||0"});

  // A school: its name trimmed but in its own letter case, and the year of entry.
  elige(f->ComboBoxColegios, "CEIP SOL");
  EXPECT_FALSE(f->CursoIngresoEdit->isHidden());
  EXPECT_FALSE(f->Label2->isHidden());
  EXPECT_TRUE(f->Label3->isHidden());
  struct Caso {
    int ano;
    QStringList listados;
  };
  // For 2025, 201 and 202 remain, the latter with blanks before the school's name. 203 writes it
  // in small letters, 204 has no date of entry and 205 entered in 2024.
  for (const Caso& c : {Caso{2025, {"201", "202"}}, Caso{2024, {"205"}}}) {
    f->CursoIngresoEdit->setValue(c.ano);
    f->Contar();
    EXPECT_EQ(column("TempLEs3", "EXPED", FolderKind::Workstation), c.listados) << c.ano;
  }
  f->BotonImprimir->click();
  // A single row is expected after the second print: the header replaces the earlier one instead
  // of being added to it.
  EXPECT_EQ(lineas("TempLE3a", {"NIVEL", "CENTROPROC", "ANNOINGRES"}),
            QStringList{"ESO|CEIP SOL|2024"});
}

TEST_F(Listas, PreviousCourseAveragesListEveryPupilOfTheCourse) {
  auto f = lista<TListEva4Form>("D", "ESO", "2");
  EXPECT_EQ(f->ComboBoxEvaluaciones, nullptr);
  f->Contar();
  ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // GRUPNOM is the group followed by the name, so "A" and "ALBA ROS, EVA" give "AALBA ROS, EVA".
  // The average and the number of subjects are the NUM6 and NUM7 of the pupil, 0 where he has
  // none. 208 is listed because grades of this course are not needed; the withdrawn 207 is not.
  EXPECT_EQ(lineas("TempLEs4", {"EXPED", "GRUPNOM", "NOTAMEDIA", "NUM_ASIG"}),
            (QStringList{"201|AALBA ROS, EVA|7.5|8", "202|ABOSCH ROS, EVA|0|0",
                         "203|ACANO ROS, EVA|0|0", "204|BDIAZ ROS, EVA|0|0", "205|EESTE ROS, EVA|0|0",
                         "206|CFERRO ROS, EVA|0|0", "208|AHOYA ROS, EVA|0|0"}));
  EXPECT_EQ(mostrados(*f), (QStringList{"201", "202", "203", "208"}));
  // With a school the year of entry plays no part.
  elige(f->ComboBoxColegios, "CEIP SOL");
  EXPECT_FALSE(f->Label2->isHidden());
  f->Contar();
  // 204 without a date and 205, who entered in 2024, are both kept; 203 falls out for the small
  // letters of his school.
  EXPECT_EQ(column("TempLEs4", "EXPED", FolderKind::Workstation),
            (QStringList{"201", "202", "204", "205"}));
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"ListEva4.TLE"});
  EXPECT_EQ(lineas("TempLE4a", {"TURNO", "NIVEL", "CURSO", "EVAL", "CENTROPROC"}),
            QStringList{"D|ESO|2||CEIP SOL"});
}

TEST_F(Listas, TheSchoolTestTrimsTheNameAndNeedsADateOfEntry) {
  struct Caso {
    QString centro;
    QDate ingreso;
    QString colegio;
    std::optional<int> ano;
    bool pasa;
  };
  // An empty school lets everybody pass. With a school the name must match after trimming, and the
  // date is looked at only when a year is given; then a missing date fails.
  const Caso casos[] = {{"OTRO", {}, "", std::nullopt, true},
                        {"  CEIP SOL ", {}, "CEIP SOL", std::nullopt, true},
                        {"ceip sol", {}, "CEIP SOL", std::nullopt, false},
                        {"CEIP SOL", {2025, 9, 1}, "CEIP SOL", 2025, true},
                        {"CEIP SOL", {2024, 9, 1}, "CEIP SOL", 2025, false},
                        {"CEIP SOL", {}, "CEIP SOL", 2025, false}};
  for (const Caso& c : casos) {
    SeleccionLista s;
    s.colegio = c.colegio;
    s.anoIngreso = c.ano;
    EXPECT_EQ(DeColegio(c.centro, c.ingreso, s), c.pasa) << c.centro.toStdString();
  }
}

TEST_F(Listas, TextsLongerThanTheirFieldAreCutWithoutAWord) {
  // Five characters twelve times make 60, and the field keeps 50, that is ten times "MAT, ". The
  // last blank is lost on reading the column, hence the trimmed() in the expected text.
  const QString largo = QString("MAT, ").repeated(12);
  EscribeTabla(p, TablaSuspensos("TempLEs2", false), {{"1", "N", largo, "A", "DESO2A", 12}});
  EXPECT_EQ(column("TempLEs2", "ASIG_SUSP", FolderKind::Workstation),
            QStringList{largo.left(50).trimmed()});
}

TEST_F(Listas, TheTemplatesPrintEveryGroupUnderTheHeaderOfThePanel) {
  fila("CENTRO", {{"NOMBRE", "IES PRUEBA"}});
  struct Caso {
    std::function<std::unique_ptr<ListaResultados>()> crea;
    QString plantilla;
    QStringList textos;
  };
  // The texts must appear in the report in this order. Group C is expected in the first two
  // although the form does not offer it for shift D: the print goes through all the rows of the
  // scratch table, not through the groups of the form.
  const Caso casos[] = {
      {[&] { return lista<TListEva1Form>("D", "", "2", "PRIMERA"); }, "ListEva1.TLE",
       {"IES PRUEBA", "Alumnos de ESO que promocionan", "Nivel: ESO", "Curso: 2",
        "Evaluación: PRIME", "Grupo A", "201", "ALBA ROS, EVA", "2", "MAT, LEN,", "202",
        "Grupo C", "206", "MAT, LEN, ING,", "Total de alumnos: 3"}},
      {[&] {
         // With a threshold of 1 there remain 201, 204 and 206, the three pupils of the total.
         auto f = lista<TListEva2Form>("D", "ESO", "2", "PRIMERA");
         f->wwDBNumSuspensos->setValue(1);
         return f;
       },
       "ListEva2.TLE",
       {"Alumnos con más de 'n' suspensos", "Más de 1 suspensos", "Grupo A", "201", "Grupo B",
        "204", "LEN, ING,", "Grupo C", "206", "Total de alumnos: 3"}},
      {[&] { return lista<TListEva3Form>("D", "ESO", "2", "PRIMERA"); }, "ListEva3.TLE",
       {"Resultados académicos por Centro de Procedencia", "Todos los centros de procedencia",
        "Grupo A", "201", "MAT(I), LEN(I)", "ING(S)", "Grupo B", "204", "Grupo E", "205",
        "Total de alumnos: 6"}},
      {[&] { return lista<TListEva4Form>("D", "ESO", "2"); }, "ListEva4.TLE",
       {"Nota Media del curso anterior", "Nivel: ESO", "201", "ALBA ROS, EVA", "7,50", "8",
        "Total de alumnos: 7"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.plantilla.toStdString());
    auto f = c.crea();
    // The order matters: the count fills the scratch table, the print button writes the header
    // row, and only then can `pdf` make the report from both.
    f->Contar();
    ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    f->BotonImprimir->click();
    EXPECT_TRUE(informetest::enOrden(pdf(c.plantilla), c.textos));
    // Shown only now, for the picture; the checks above do not need the window on screen.
    f->show();
    uitest::saveScreenshot(f.get(), f->objectName());
  }
}

}  // namespace
