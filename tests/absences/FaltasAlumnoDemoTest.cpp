// The per-pupil and period absence forms on the demonstration school, opened as the program opens
// them: "F. Asistencia" of the pupil record opens the per-pupil form on the record's pupil; the
// pictures of both forms go to the build's screenshots folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "EscuelaDemo.h"
#include "FormTestSupport.h"
#include "absences/Absences.h"
#include "absences/NucleoFaltas.h"
#include "absences/TFaltasAlumForm.h"
#include "absences/TFaltasPeriodoForm.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "ui/DbDateEdit.h"
#include "ui/DbImage.h"

namespace {

using tav::data::TableDataset;

// Drives the absence forms as a user would and reads back what they show. The fixture fills one
// context with the factories of both modules, so the pupil record can create the absence form by
// name. The first test picks a photographed pupil, makes sure he has absences, and clicks the
// record's button while a queued callback inspects the modal form and closes it. The second fills
// in the period form's selection and searches directly. Both end by checking that no message was
// raised.
class FaltasDemo : public tavtest::EscuelaDemoTest {
 protected:
  void SetUp() override {
    p = contexto();
    p->IdCentro = QStringLiteral("A");
    p->MostrarFotos = true;
    tav::pupils::registrarFormularios(p->Formularios);
    tav::absences::registrarFormularios(p->Formularios);
  }
  // A few absences of the pupil, added when the demonstration has none for him.
  void conFaltas(const QString& exped) {
    // Opened for writing, unlike the read-only handle used for choosing the pupil. Nothing is
    // added if he already has a row, so existing absences stay as they are.
    const auto faltas = tav::absences::AbreFaltasa(p->Bases, false);
    tav::absences::SeleccionaFaltasAlumno(*faltas, exped);
    if (!faltas->isEmpty()) return;
    const QString asignaturas[] = {"MAT", "LCL", "ING"};
    // Six consecutive days from 5 October with the subjects taken in turn: i = 4 gives LCL on the
    // 9th with code E.
    for (int i = 0; i < 6; ++i)
      tav::absences::GuardaCodigo(*faltas, exped, QDate(tav::demo::kAno, 10, 5 + i),
                                  asignaturas[i % 3], QStringList{"1", "R", "J", "2", "E", "J"}[i]);
  }

  std::unique_ptr<tav::common::ContextoPrincipal> p;
};

TEST_F(FaltasDemo, FAsistenciaOfThePupilRecordOpensTheFormOnThatPupil) {
  std::unique_ptr<QDialog> ficha(p->Formularios.fabrica("TDatosAlumnoForm")(*p, nullptr));
  ficha->show();
  auto* alumnos = ficha->findChild<TableDataset*>("ALUMNOS");
  ASSERT_NE(alumnos, nullptr);
  // A pupil with a photograph and, preferably, absences of his own.
  std::unique_ptr<TableDataset> fotos(
      TableDataset::openOn(&p->Bases, nullptr, "TavFotos", "FOTOS"));
  const auto faltas = tav::absences::AbreFaltasa(p->Bases, true);
  QString elegido;
  // Returning true goes on to the next photograph, false stops. The first photographed pupil is
  // kept as a fallback, and the first one with at least three absences replaces it and ends the
  // walk.
  fotos->forEachRow([&] {
    if (fotos->field("FOTO")->isNull()) return true;
    const QString e = fotos->field("EXPED")->asString().trimmed();
    if (elegido.isEmpty()) elegido = e;
    tav::absences::SeleccionaFaltasAlumno(*faltas, e);
    if (faltas->recordCount() < 3) return true;
    elegido = e;
    return false;
  });
  // Moves the record's own dataset, since the button is expected to open the absence form on the
  // pupil the record is showing.
  ASSERT_TRUE(alumnos->locate("EXPED", elegido));
  const QString exped = alumnos->field("EXPED")->asString().trimmed();
  const QString nombre = alumnos->field("APELLIDO1")->asString().trimmed() + " " +
                         alumnos->field("APELLIDO2")->asString().trimmed() + ", " +
                         alumnos->field("NOMBRE")->asString().trimmed();
  // Must come before the click: the rows have to be stored when the absence form loads them.
  conFaltas(exped);

  auto* boton = ficha->findChild<QPushButton*>("BotonFaltas");
  ASSERT_NE(boton, nullptr);
  ASSERT_TRUE(boton->isEnabled());
  QString mostrado, expedMostrado;
  int filas = -1;
  bool conFoto = false;
  // Queued before the click because the click does not return while the modal form is open; the
  // callback runs inside that form's event loop. Without the closing reject the test would hang.
  // If the form never appears, filas stays at -1 and the checks after the click fail.
  QTimer::singleShot(0, [&] {
    QPointer<tav::absences::TFaltasAlumForm> f;
    uitest::waitFor([&] {
      f = qobject_cast<tav::absences::TFaltasAlumForm*>(QApplication::activeModalWidget());
      return f && !f->NombreLabel->text().isEmpty();
    });
    if (!f) return;
    mostrado = f->NombreLabel->text();
    expedMostrado = f->wwAlumnosTable->field("EXPED")->asString().trimmed();
    filas = f->wwFaltasAlumTable->recordCount();
    conFoto = f->FotosDBImage->hasPicture() && f->PanelFoto->isVisible();
    // The condition is never met, so this only lets events run for the given time before the
    // picture is taken.
    uitest::waitFor([] { return false; }, 200);
    uitest::saveScreenshot(f, "faltas-por-alumno");
    f->reject();
  });
  boton->click();
  EXPECT_EQ(expedMostrado, exped);
  EXPECT_EQ(mostrado, nombre);
  EXPECT_GT(filas, 0);
  EXPECT_TRUE(conFoto);
  EXPECT_EQ(p->ExpedActual, "");  // cleared again once the form is freed
  EXPECT_TRUE(sink.messages.isEmpty());
}

TEST_F(FaltasDemo, ThePeriodGridOfAGroupAcrossAWeekend) {
  auto f = formtest::mostrar(new tav::absences::TFaltasPeriodoForm(*p));
  f->TurnoEdit->setText("D");
  f->ComboBoxNiveles->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentText("1");
  f->GrupoBoxEdit->setCurrentText("A");
  // Called by hand because the test never moves the focus into the list. It follows the choice of
  // shift, level, course and group.
  f->ComboBoxAsigEnter();
  f->ComboBoxAsig->setCurrentText("MAT");
  f->EditDate1->setDate(QDate(tav::demo::kAno, 10, 8));
  f->BotonBuscar->click();
  // A search that yields no table stops the test here, before the pointer is used, and prints the
  // first message the form raised, or an empty text if there was none.
  ASSERT_NE(f->wwTable1, nullptr) << sink.messages.value(0).text.toStdString();
  EXPECT_GE(f->wwTable1->recordCount(), 10);
  f->resize(1200, 640);
  uitest::waitFor([] { return false; }, 200);
  uitest::saveScreenshot(f.get(), "faltas-por-periodo");
  EXPECT_TRUE(sink.messages.isEmpty());
}

}  // namespace
