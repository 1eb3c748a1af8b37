// Passes and fails in pending subjects on the small school: every non-blank pending grade of the
// evaluation under the course of the pending subject, a grade outside the failing list as a
// pass, pupils without pending subjects or withdrawn left out, the shift box, the messages and
// both templates printed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AprobadosFixture.h"
#include "statistics/TEstEva10Form.h"
#include "ui/DbGrid.h"

namespace {

using namespace aprobadostest;
using tav::statistics::TEstEva10Form;

class EstEva10 : public EscuelaAprobados {};

// 107 (a girl of 2 A): MAT of course 1 I, LEN X (not a failing code: a pass), FIS blank;
// 108 (a boy without shift): LEN i (failing, whatever the case). 102 has no pending subject and
// 105 is withdrawn.
const QString kMat1 = "DESO  1  MAT|1 . 1 . . . 1 . 1 . . . . . . .|"
                      ". 100.0 . . . 100.0 . 100.0 . . . . . . .";
const QString kLen1 = "DESO  1  LEN|1 1 . . . . 1 1 . . . . . . . .|"
                      "100.0 . . . . 100.0 100.0 . . . . . . . .";
const QString kLen1SinTurno = "ESO  1  LEN|1 . 1 1 . 1 . . . . . . . . . .|"
                              ". 100.0 100.0 . 100.0 . . . . . . . . . .";

TEST_F(EstEva10, CountsEveryPendingGradeUnderTheCourseOfTheSubject) {
  auto f = formtest::mostrar(new TEstEva10Form(p));
  elige(*f, "ESO", "Primera Evaluación");
  f->BotonContar->click();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  EXPECT_EQ(f->NotasSuspensas(), QStringList{"I"});
  EXPECT_EQ(filas("TempEs10"), (QStringList{kLen1, kMat1, kLen1SinTurno}));
  EXPECT_FALSE(f->Panel1->isHidden());
  foto(f.get(), "TEstEva10Form_numeros");
  f->BotonCommutar->click();
  foto(f.get(), "TEstEva10Form_porcentajes");

  // A shift typed counts only that shift's pupils.
  f->TurnoEdit->setText("D");
  f->BotonContar->click();
  EXPECT_EQ(filas("TempEs10"), (QStringList{kLen1, kMat1}));
  EXPECT_FALSE(f->Porcentajes());

  f->ComboBoxEvaluaciones->setCurrentText("Segunda Evaluación");
  f->BotonContar->click();
  EXPECT_EQ(filas("TempEs10"),
            QStringList{"DESO  1  MAT|1 1 . . . . 1 1 . . . . . . . .|"
                        "100.0 . . . . 100.0 100.0 . . . . . . . ."});
}

TEST_F(EstEva10, MessagesOfTheLevel) {
  auto f = formtest::mostrar(new TEstEva10Form(p));
  elige(*f, "ESO", "Primera Evaluación");
  f->BotonContar->click();
  ASSERT_FALSE(f->Panel1->isHidden());

  // No failing grade in the level's scale: the result hidden, both buttons disabled.
  elige(*f, "FP", "Primera Evaluación");
  f->BotonContar->click();
  EXPECT_EQ(messages(), QStringList{"No existen Notas definidas como \"No Aprobadas\" en FP"});
  EXPECT_TRUE(f->Panel1->isHidden());
  EXPECT_FALSE(f->BotonImprimir->isEnabled());
  EXPECT_FALSE(f->BotonCommutar->isEnabled());

  // A level without pupils: said, and then an empty grid with both buttons enabled.
  sink->messages.clear();
  elige(*f, "BACH", "Primera Evaluación");
  f->BotonContar->click();
  EXPECT_EQ(messages(), QStringList{"No hay alumnos en ese Nivel"});
  EXPECT_FALSE(f->Panel1->isHidden());
  EXPECT_TRUE(f->BotonImprimir->isEnabled());
  EXPECT_TRUE(filas("TempEs10").isEmpty());

  // No level: the evaluation is looked up first, as in the other pass-and-fail forms.
  sink->messages.clear();
  f->ComboBoxNiveles->setCurrentIndex(-1);
  f->BotonContar->click();
  EXPECT_EQ(messages(), (QStringList{"ERROR: La Evaluación no está definida para el Nivel",
                                     "Datos incompletos"}));
}

TEST_F(EstEva10, BothTemplatesPrintTheHeaderAndTheRows) {
  auto f = formtest::mostrar(new TEstEva10Form(p));
  elige(*f, "ESO", "Primera Evaluación");
  f->BotonContar->click();
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"EstEva10.TSE"});
  const auto cabecera = rows("TempE10a", FolderKind::Workstation);
  ASSERT_EQ(cabecera.size(), 1);
  EXPECT_EQ(cabecera[0].value("NIVEL").toString(), "ESO");
  EXPECT_EQ(cabecera[0].value("C14").toString(), "Repiten");  // two leading blanks, trimmed by the reader
  QString texto = pdf("EstEva10.TSE");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Aprobados y Suspensos en Asignaturas Pendientes", "Nivel: ESO", "Primera Evaluación",
              "DESO", "LEN", "DESO", "MAT", "ESO", "LEN", "Totales", "3", "1", "2"}));
  f->BotonCommutar->click();
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes.last(), "EstEv10p.TSE");
  texto = pdf("EstEv10p.TSE");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"% de Aprobados y Suspensos en Asignaturas Pendientes", "Susp.", "DESO", "100.0",
              "ESO", "100.0"}));
}

}  // namespace
