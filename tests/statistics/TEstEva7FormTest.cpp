// Passes and fails by department on the small school: every grade row of a scored subject of
// the department, all groups of a course together, an unknown grade left out, a pupil without
// shift, the views, the messages and both templates printed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "AprobadosFixture.h"
#include "dbf/Table.h"
#include "statistics/TEstEva7Form.h"
#include "ui/DbGrid.h"

namespace {

using namespace aprobadostest;
using tav::statistics::TEstEva7Form;

class EstEva7 : public EscuelaAprobados {};

TEST_F(EstEva7, CountsEveryGradeRowOfTheDepartmentsScoredSubjects) {
  auto f = formtest::mostrar(new TEstEva7Form(p));
  EXPECT_EQ(f->ComboBoxDptos->count(), 3);
  f->ComboBoxDptos->setCurrentText("Matemáticas");
  elige(*f, "ESO", "Primera Evaluación");
  f->BotonContar->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  EXPECT_EQ(f->ClaveDepartamento(), "MAT");
  EXPECT_EQ(f->AsignaturasDpto(), (QStringList{"MAT", "TUT", "MAT"}));
  // ESO 1, groups A and B together: 101 S (boy), 102 I (repeating girl), 103 B and I (both rows,
  // a repeating girl); 104 blank, 105 withdrawn, 106 X (no code of the scale) and 101's TUT (not
  // scored) are left out. ESO 2: 107 S, a girl; 108 I without shift, a CODIGO of 12 characters.
  EXPECT_EQ(filas("TempEst7"),
            (QStringList{"DESO  1  MAT|4 2 2 1 1 . 3 1 2 3 . . . 3 1 2|"
                         "50.0 50.0 25.0 100.0 . 75.0 33.3 66.7 75.0 . . . 100.0 33.3 66.7",
                         "DESO  2  MAT|1 1 . . . . 1 1 . . . . . . . .|"
                         "100.0 . . . . 100.0 100.0 . . . . . . . .",
                         "ESO  2  MAT|1 . 1 1 . 1 . . . . . . . . . .|"
                         ". 100.0 100.0 . 100.0 . . . . . . . . . ."}));
  const auto t = rows("TempEst7", FolderKind::Workstation);
  EXPECT_EQ(t[2].value("TURNO").toString(), "");
  EXPECT_EQ(t[2].value("CURSO").toString(), "2");
  EXPECT_EQ(t[2].value("ASIG").toString(), "MAT");

  foto(f.get(), "TEstEva7Form_numeros");
  f->BotonCommutar->click();
  EXPECT_EQ(f->GrupoLabel->text(), "% de Aprobados y Suspensos por Departamentos");
  foto(f.get(), "TEstEva7Form_porcentajes");
  f->BotonCommutar->click();
  EXPECT_EQ(f->GrupoLabel->text(), "Nº de Aprobados y Suspensos por Departamentos");
  EXPECT_EQ(f->BotonCommutar->text(), "&Porcentajes");

  // A department without subjects at the level: an empty table, the buttons enabled.
  f->ComboBoxDptos->setCurrentText("Inglés");
  elige(*f, "BACH", "Primera Evaluación");
  f->BotonContar->click();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(filas("TempEst7").isEmpty());
  EXPECT_FALSE(f->Panel1->isHidden());
  EXPECT_TRUE(f->BotonImprimir->isEnabled());

  f->ComboBoxDptos->setCurrentIndex(-1);
  f->BotonContar->click();
  EXPECT_EQ(messages(), QStringList{"Datos incompletos"});
}

TEST_F(EstEva7, BothTemplatesPrintTheHeaderAndTheRows) {
  auto f = formtest::mostrar(new TEstEva7Form(p));
  f->ComboBoxDptos->setCurrentText("Matemáticas");
  elige(*f, "ESO", "Primera Evaluación");
  f->BotonContar->click();
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"ESTEVA7.TSE"});
  const auto cabecera = rows("TempEs7a", FolderKind::Workstation);
  ASSERT_EQ(cabecera.size(), 1);
  EXPECT_EQ(cabecera[0].value("DPTO").toString(), "Matemáticas");
  QString texto = pdf("ESTEVA7.TSE");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Aprobados y Suspensos por Departamentos", "Departamento: Matemáticas",
              "Primera Evaluación", "total Alum.", "DESO", "4", "2", "2", "ESO", "Totales", "6",
              "3", "3"}));
  f->BotonCommutar->click();
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes.last(), "ESTEVA7p.TSE");
  texto = pdf("ESTEVA7p.TSE");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"% de Aprobados y Suspensos por Departamentos", "% Total Homb.", "DESO", "50.0",
              "50.0", "25.0", "100.0", "75.0", "33.3", "66.7"}));
}

TEST_F(EstEva7, WithoutTheEvaluationsKeyTheCountStopsInsteadOfUsingTheOneBefore) {
  auto f = formtest::mostrar(new TEstEva7Form(p));
  f->ComboBoxDptos->setCurrentText("Matemáticas");
  elige(*f, "ESO", "Segunda Evaluación");
  f->BotonContar->click();
  EXPECT_EQ(f->ClaveEvaluacion(), "2  ");
  ASSERT_FALSE(f->Panel1->isHidden());
  // The level's evaluations vanish while the form is open; the list still shows the one chosen.
  tav::dbf::Table::remove(path("EVALUACI"));
  create("EVALUACI");
  sink->messages.clear();
  f->BotonContar->click();
  EXPECT_EQ(messages(), QStringList{"ERROR: La Evaluación no está definida para el Nivel"});
  EXPECT_EQ(f->ClaveEvaluacion(), "");
  EXPECT_TRUE(f->Panel1->isHidden());
  EXPECT_FALSE(f->BotonImprimir->isEnabled());
}

TEST_F(EstEva7, AnErrorInsideTheCountIsShownAndTheFormStaysOpenWithTheResultHidden) {
  auto f = formtest::mostrar(new TEstEva7Form(p));
  f->ComboBoxDptos->setCurrentText("Matemáticas");
  elige(*f, "ESO", "Primera Evaluación");
  f->BotonContar->click();
  ASSERT_FALSE(f->Panel1->isHidden());
  tav::dbf::Table::remove(path("NOTAS"));  // read inside the count
  sink->messages.clear();
  f->BotonContar->click();
  EXPECT_FALSE(messages().isEmpty());
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->Panel1->isHidden());
  EXPECT_FALSE(f->BotonImprimir->isEnabled());
  EXPECT_FALSE(f->BotonCommutar->isEnabled());
}

TEST_F(EstEva7, ThePrintedHeaderIsThatOfTheCountNotOfThePanelChangedSince) {
  auto f = formtest::mostrar(new TEstEva7Form(p));
  f->ComboBoxDptos->setCurrentText("Matemáticas");
  elige(*f, "ESO", "Primera Evaluación");
  f->BotonContar->click();
  f->ComboBoxDptos->setCurrentText("Inglés");
  elige(*f, "ESO", "Segunda Evaluación");
  f->BotonImprimir->click();
  const auto cabecera = rows("TempEs7a", FolderKind::Workstation);
  ASSERT_EQ(cabecera.size(), 1);
  EXPECT_EQ(cabecera[0].value("DPTO").toString(), "Matemáticas");
  EXPECT_EQ(cabecera[0].value("EVAL").toString(), "Primera Evaluación");
}

}  // namespace
