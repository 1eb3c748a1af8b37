// "Buscar Alumno/a": what each button and key does to the edits and to the hand-over fields.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Instalacion.h"
#include "common/RegistroFormularios.h"
#include "pupils/Pupils.h"
#include "pupils/TBuscaNomAlumnoForm.h"

namespace {

using tav::pupils::TBuscaNomAlumnoForm;

// The dialog hands its result over through three fields of p, so the tests compare those fields
// before and after a button or key.
class BuscaNomTest : public tavtest::Instalacion {
 protected:
  // The marker texts differ from anything typed later. A field left alone can thus be told from
  // one overwritten with an empty text.
  void SetUp() override {
    p.Apellido1Buscado = "ANTES1";
    p.Apellido2Buscado = "ANTES2";
    p.NombreBuscado = "ANTES";
  }
  // The lower case, the accent, the trailing blank and the empty second surname would show up any
  // trimming or change of case on the way.
  void escribir(TBuscaNomAlumnoForm& f) {
    f.Apellido1Edit->setText("garcía ");
    f.Apellido2Edit->setText("");
    f.NombreEdit->setText("Ana");
  }
  QStringList buscados() const { return {p.Apellido1Buscado, p.Apellido2Buscado, p.NombreBuscado}; }
};

TEST_F(BuscaNomTest, BuscarHandsTheTextsOverAsTypedCancelarKeepsTheOldOnes) {
  {
    TBuscaNomAlumnoForm f(p);
    escribir(f);
    f.OKBtn->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(buscados(), (QStringList{"garcía ", "", "Ana"}));
  }
  // The accepted search has overwritten the three fields, so the markers are put back before the
  // cancel is tried.
  SetUp();
  TBuscaNomAlumnoForm f(p);
  escribir(f);
  f.BotonCancelar->click();
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_EQ(buscados(), (QStringList{"ANTES1", "ANTES2", "ANTES"}));
}

TEST_F(BuscaNomTest, LimpiarEmptiesTheEditsEscapeClosesAndEnterSearches) {
  TBuscaNomAlumnoForm f(p);
  f.show();
  ASSERT_TRUE(uitest::waitFor([&] { return f.isVisible(); }));
  escribir(f);
  f.BotonLimpiar->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.Apellido1Edit->text() + f.Apellido2Edit->text() + f.NombreEdit->text(), "");
  EXPECT_EQ(buscados(), (QStringList{"ANTES1", "ANTES2", "ANTES"}));

  // Escape closes as "&Cancelar" does: nothing is searched.
  {
    TBuscaNomAlumnoForm otra(p);
    otra.show();
    escribir(otra);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes straight to the dialog, so the result doesn't depend on which window has the
    // focus.
    QApplication::sendEvent(&otra, &escape);
    EXPECT_FALSE(otra.isVisible());
    EXPECT_EQ(otra.result(), QDialog::Rejected);
    EXPECT_EQ(buscados(), (QStringList{"ANTES1", "ANTES2", "ANTES"}));
  }

  escribir(f);
  EXPECT_TRUE(f.OKBtn->isDefault());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  // A line edit passes Return on to its dialog, which clicks the default button if that is
  // visible. The form must still be open here.
  QApplication::sendEvent(f.NombreEdit, &enter);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(buscados(), (QStringList{"garcía ", "", "Ana"}));
}

TEST_F(BuscaNomTest, TheDialogReadsAsTheOfficeKnowsIt) {
  TBuscaNomAlumnoForm f(p);
  EXPECT_EQ(f.windowTitle(), "Buscar Alumno/a");
  EXPECT_EQ(f.Apellido1Edit->maxLength(), 25);
  EXPECT_EQ(f.Apellido2Edit->maxLength(), 25);
  EXPECT_EQ(f.NombreEdit->maxLength(), 20);
  QStringList etiquetas;
  // findChildren follows the order in which the labels were created, so a label moved in the
  // form's code changes this list.
  for (QLabel* l : f.findChildren<QLabel*>()) etiquetas << l->text();
  EXPECT_EQ(etiquetas, (QStringList{"1º apellido ", "2º apellido ", "nombre"}));
  EXPECT_EQ(f.OKBtn->text(), "&Buscar");
  EXPECT_EQ(f.BotonCancelar->text(), "&Cancelar");
  EXPECT_EQ(f.BotonLimpiar->text(), "&Limpiar");
  f.show();
  ASSERT_TRUE(uitest::waitFor([&] { return f.isVisible(); }));
  f.activateWindow();
  // The result is not checked: the focus matters only for the picture, and some displays never
  // give it.
  uitest::waitFor([&] { return f.Apellido1Edit->hasFocus(); }, 500);
  f.Apellido1Edit->setText("GARCIA");
  uitest::saveScreenshot(&f, "TBuscaNomAlumnoForm");
}

// Both forms are looked up by their class name as text, so renaming a class also means changing
// its registration.
TEST(RegistroAlumnos, TheMenuOpensTheSearchAndTheSchoolsByName) {
  tav::common::RegistroFormularios r;
  tav::pupils::registrarFormularios(r);
  EXPECT_TRUE(r.hayFormulario("TBuscaNomAlumnoForm"));
  EXPECT_TRUE(r.hayFormulario("TColegiosForm"));
}

}  // namespace
