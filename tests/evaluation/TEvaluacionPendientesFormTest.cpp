// The grades of pending subjects: the pupils of every group of a course, a column per subject
// pending from the chosen earlier course, rows found and made by subject and course.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <memory>

#include "EscuelaNotas.h"
#include "evaluation/TEvaluacionRejillaForm.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"

using namespace tav::evaluation;
using formtest::rechazo;

namespace {

// Each test goes the way a user does: abrir makes the form, mostrar chooses and searches, pon
// types into the grid's scratch table, and a save is then checked against the stored rows of
// ALUMNOTP.
class EvaluacionPendientes : public notastest::EscuelaNotas {
 protected:
  // The namespace must be written out, because the fixture's own mostrar would otherwise hide
  // formtest::mostrar. The caller owns the form.
  std::unique_ptr<TEvaluacionRejillaForm> abrir() {
    return formtest::mostrar(new TEvaluacionRejillaForm(p, DefinicionEvaluacionPendientes()));
  }
  // The course is fixed at 3 and pendiente is the earlier course. The change handlers are called
  // by hand, each after its own combo is set. A text that findText does not know gives index -1,
  // so a wrong argument leaves the combo without a selection and only shows up in later checks.
  static void mostrar(TEvaluacionRejillaForm& f, const QString& evaluacion, int contenido,
                      const QString& pendiente) {
    f.TurnoEdit->setText("D");
    f.ComboBoxNiveles->setCurrentText("ESO");
    f.ComboBoxNivelesChange();
    f.CursoBoxEdit->setCurrentIndex(f.CursoBoxEdit->findText("3"));
    f.CursoAnteriorBoxEdit->setCurrentIndex(f.CursoAnteriorBoxEdit->findText(pendiente));
    f.ComboBoxEvaluaciones->setCurrentIndex(f.ComboBoxEvaluaciones->findText(evaluacion));
    f.ComboBoxEvaluacionesChange();
    // contenido counts from 1 and the combo from 0: content 7 is index 6, the last of the seven
    // entries.
    f.ContEvaluacionComboBox->setCurrentIndex(contenido - 1);
    f.BotonBuscarClick();
  }
  // Returns the refusal's text, "" when the value was taken, or "no row" when the pupil is not in
  // the grid. The row is left in edit and not posted, so a save right after it must also pick up
  // the row still being typed.
  static QString pon(TEvaluacionRejillaForm& f, const QString& exped, const QString& campo,
                     const QString& valor) {
    tav::data::TableDataset* t = f.Rejilla.Temporal();
    if (!t->locate("EXPED", exped)) return "no row";
    return rechazo([&] {
      t->edit();
      t->field(campo)->setValue(valor);
    });
  }
  QStringList filas(const tav::data::TableDataset* t, const char* campo) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
      out << t->valueAt(r, t->field(campo)->index()).toString().trimmed();
    return out;
  }
};

TEST_F(EvaluacionPendientes, TheSameSubjectPendingFromTwoCoursesIsGradedPerCourse) {
  // These two rows differ only in the last argument, the course the subject is pending from, and
  // in the grade. A lookup that ignored the course could show or overwrite the wrong one.
  nota("1010", "1", "MAT", "NOT1", "I", "1");
  nota("1010", "1", "MAT", "NOT1", "S", "2");
  auto f = abrir();
  EXPECT_EQ(f->ContEvaluacionComboBox->count(), 7);
  mostrar(*f, "PRIMERA", 1, "2");
  ASSERT_NE(f->Rejilla.Temporal(), nullptr) << messages().join("|").toStdString();
  EXPECT_EQ(f->findChild<QLabel*>("Label4")->text(), "Nota: EVALUACIÓN ORDINARIA");
  // Every pupil of the course with some pending subject, whatever its group; columns as met.
  EXPECT_EQ(filas(f->Rejilla.Temporal(), "EXPED"), QStringList({"1010", "1011", "1013"}));
  EXPECT_EQ(filas(f->Rejilla.Temporal(), "GRUPO"), QStringList({"A", "B", "B"}));
  EXPECT_EQ(f->AsignaturasGrupo, QStringList({"MAT", "ING"}));
  // This reads the current row, which has to be that of 1010, the first pupil listed.
  EXPECT_EQ(f->Rejilla.Temporal()->field("MAT")->asString(), "S") << "the course-2 row";
  // DÍAZ's pending subject is of course 1: his row is all grey and takes nothing.
  EXPECT_EQ(pon(*f, "1013", "MAT", "S"), "Asignatura no evaluable para este alumno");
  EXPECT_EQ(pon(*f, "1010", "MAT", "Z"), "Código de Calificación NO válido");
  EXPECT_EQ(pon(*f, "1010", "MAT", "O"), "");
  EXPECT_EQ(pon(*f, "1011", "ING", "I"), "");
  f->Controles.BotonGuardar->click();
  // Only the two accepted cells count, MAT of 1010 (S to O) and ING of 1011 (blank to I); the two
  // refused values add nothing.
  EXPECT_EQ(messages(), QStringList({"Se han guardado 2 calificaciones (Nota Actas) de 2 alumnos "
                                     "de 3º ESO (pendientes de 2º ESO), PRIMERA."}));
  EXPECT_EQ(notas("ALUMNOTP", "1010", "1"), QStringList({"MAT/1=I", "MAT/2=O"}));
  EXPECT_EQ(notas("ALUMNOTP", "1011", "1"), QStringList({"ING/2=I"}));
  EXPECT_TRUE(notas("ALUMNOTP", "1013", "1").isEmpty());
  EXPECT_TRUE(rows("ALUMNOT").isEmpty());

  // The other course: only its own row is shown, written and, when missing, made.
  mostrar(*f, "PRIMERA", 7, "1");
  EXPECT_EQ(f->AsignaturasGrupo, QStringList({"MAT", "FR"}));
  EXPECT_EQ(pon(*f, "1013", "FR", "FAL"), "") << "observations of up to three characters";
  EXPECT_EQ(pon(*f, "1010", "MAT", "AB"), "");
  f->BotonGuardarClick();
  // The text lands in OBS of the course-1 row only; the course-2 row, not on show, stays blank.
  EXPECT_EQ(notas("ALUMNOTP", "1010", "1", "OBS"), QStringList({"MAT/1=AB", "MAT/2="}));
  EXPECT_EQ(notas("ALUMNOTP", "1013", "1", "OBS"), QStringList({"FR/1=FAL"}));
}

TEST_F(EvaluacionPendientes, PassedInJuneIsLockedAndNotWrittenInTheExtraordinaryEvaluation) {
  nota("1010", "F", "MAT", "NOT1", "S", "2");  // passed in June, course 2
  // The failed course-1 grade must not unlock the cell: the June result that counts is the one of
  // the course on show.
  nota("1010", "F", "MAT", "NOT1", "I", "1");
  auto f = abrir();
  mostrar(*f, "EXTRAORDINARIA", 1, "2");
  EXPECT_EQ(pon(*f, "1010", "MAT", "N"), "Asignatura Aprobada en Junio");
  EXPECT_EQ(pon(*f, "1011", "ING", "N"), "");
  f->BotonGuardarClick();
  // No row is made for the locked subject, not even a blank one.
  EXPECT_TRUE(notas("ALUMNOTP", "1010", "E").isEmpty());
  EXPECT_EQ(notas("ALUMNOTP", "1011", "E"), QStringList({"ING/2=N"}));
}

TEST_F(EvaluacionPendientes, AClosedEvaluationShowsTheGradesButTakesNone) {
  nota("1010", "2", "MAT", "NOT1", "S", "2");
  auto f = abrir();
  mostrar(*f, "SEGUNDA", 1, "2");  // grades closed for course 3
  ASSERT_NE(f->Rejilla.Temporal(), nullptr) << messages().join("|").toStdString();
  EXPECT_TRUE(f->Rejilla.SoloLectura());
  EXPECT_FALSE(f->Controles.BotonGuardar->isVisible());
  EXPECT_EQ(f->findChild<QLabel*>("AvisoSoloLectura")->text(),
            "La SEGUNDA está cerrada para 3º ESO: ábrala en Definiciones › Evaluaciones");
  EXPECT_NE(pon(*f, "1010", "MAT", "O"), "");
  // The button is hidden, so its handler is called directly: the save itself must refuse too.
  f->BotonGuardarClick();
  EXPECT_EQ(notas("ALUMNOTP", "1010", "2"), QStringList({"MAT/2=S"}));

  // Its recovery is open; closed by the office while the grid was open, nothing is written.
  f->BotonCancelarClick();
  mostrar(*f, "SEGUNDA", 6, "2");
  EXPECT_FALSE(f->Rejilla.SoloLectura());
  EXPECT_TRUE(f->Controles.BotonGuardar->isVisible());
  EXPECT_EQ(pon(*f, "1010", "MAT", "R"), "");
  {
    // The table is changed through a dataset of its own, posted and closed at the end of the
    // block, before the form saves.
    std::unique_ptr<tav::data::TableDataset> fechas(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, "EVALDATE", "NIVEVALCUR"));
    // The key is level, evaluation and course, and its blanks are part of it.
    ASSERT_TRUE(fechas->findKey("ESO  2  3"));
    fechas->edit();
    fechas->field("ABRERECUP")->setValue(false);
    fechas->post();
  }
  // The grid was opened as editable, so the save has to read the flag again instead of relying on
  // what the search found.
  f->BotonGuardarClick();
  EXPECT_TRUE(f->Controles.rejilla->isVisible());
  // A single message in the list also shows that the earlier cancel asked nothing.
  EXPECT_EQ(messages(), QStringList({"La recuperación de la SEGUNDA está cerrada para 3º ESO: "
                                     "ábrala en Definiciones › Evaluaciones.\nNo se ha guardado "
                                     "ninguna calificación."}));
  // The row is the one stored at the start; its blank NOT6 shows that the R was not written.
  EXPECT_EQ(notas("ALUMNOTP", "1010", "2", "NOT6"), QStringList({"MAT/2="}));
}

TEST_F(EvaluacionPendientes, HiddenGuardarStaysHiddenAndCancellingAsksNothing) {
  auto f = abrir();
  // Hidden before the search on purpose: showing the grid brings up Cancelar but must not bring
  // Guardar back.
  f->Controles.BotonGuardar->hide();  // as the menu does for a read-only user
  mostrar(*f, "PRIMERA", 1, "2");
  EXPECT_TRUE(f->Controles.BotonCancelar->isVisible());
  EXPECT_FALSE(f->Controles.BotonGuardar->isVisible());
  EXPECT_EQ(pon(*f, "1010", "MAT", "O"), "");
  // A changed cell is pending here, yet with Guardar hidden the grid closes without a question and
  // the O is dropped.
  f->BotonCancelarClick();
  EXPECT_FALSE(f->Controles.rejilla->isVisible());
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_TRUE(rows("ALUMNOTP").isEmpty());

  // Without pending subjects of that course the search stops and says so.
  mostrar(*f, "PRIMERA", 1, "3");
  EXPECT_EQ(messages(), QStringList({"Los alumnos de este Nivel/Curso/Grupo no tiene asignaturas "
                                     "pendientes de 3"}));
  EXPECT_TRUE(f->SinAsignaturas);
}

}  // namespace
