// The windows of the renumbering, the bulk replacement and the bulk deletion, driven offscreen:
// what they ask before writing, what they say afterwards, and a picture of each.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "RenumeraFixture.h"
#include "common/TrabajoPendiente.h"
#include "data/TableDataset.h"
#include "pupils/matricula/TCambiarNumExpedForm.h"
#include "pupils/ficha/TConfBorra.h"
#include "pupils/matricula/TConfsusti.h"
#include "ui/DbNavigator.h"

using namespace tav::pupils;
using renumeratest::TresAnos;
using tav::ui::Button;

namespace {

// Writes in the row whose column 1 names the field, so the tests don't depend on the order of the
// fields. Column 2 takes the condition and column 3, in the replacement window, the new value. An
// unknown field fails the test but does not stop it.
void escribe(QTableWidget* g, const QString& campo, int columna, const QString& texto) {
  for (int f = 0; f < g->rowCount(); ++f)
    if (g->item(f, 1)->text() == campo) {
      g->item(f, columna)->setText(texto);
      return;
    }
  ADD_FAILURE() << "no row for " << campo.toStdString();
}

// The button to change stays hidden until a pupil is chosen with the navigator. Answers to the
// questions are queued before each click, since the click runs the whole process before returning.
TEST(TCambiarNumExpedForm, ConfirmsThenRenumbersEveryYearAndSaysSo) {
  TresAnos k;
  TCambiarNumExpedForm f(k.p);
  EXPECT_EQ(f.windowTitle(), "Cambiar el Número de Expediente");
  EXPECT_TRUE(f.BotonCambiar->isHidden());
  f.DBNavigator1->click(tav::ui::NavButton::First);
  f.DBNavigator1Click();
  ASSERT_EQ(f.ExpedEdit->text(), "20");
  EXPECT_FALSE(f.BotonCambiar->isHidden());
  f.NuevoExpedEdit->setText("99");
  uitest::saveScreenshot(&f, "TCambiarNumExpedForm");

  k.sink->answers = {Button::No};
  f.BotonCambiar->click();
  EXPECT_EQ(k.estados(), (QStringList{"old", "old", "old"}));

  // A number taken: refused, the entry emptied, the pupil still chosen.
  f.NuevoExpedEdit->setText("21");
  k.sink->answers = {Button::Yes};
  f.BotonCambiar->click();
  EXPECT_EQ(k.messages().last(), "El nuevo nº de Expediente ya está asignado a otro alumno");
  EXPECT_EQ(f.NuevoExpedEdit->text(), "");
  EXPECT_EQ(f.ExpedEdit->text(), "20");

  // The refusal emptied only the new number, so typing another is enough to try again with the
  // same pupil.
  f.NuevoExpedEdit->setText("99");
  k.sink->answers = {Button::Yes};
  f.BotonCambiar->click();
  EXPECT_EQ(k.messages().last(), "Proceso de cambio concluido");
  EXPECT_EQ(k.estados(), (QStringList{"new", "new", "new"}));
  EXPECT_EQ(f.ExpedEdit->text(), "");
  // The pupils' table must be active again after the change, so that another pupil can be chosen
  // in the same window.
  EXPECT_TRUE(f.wwAlumnosTable->isActive());
}

TEST(TCambiarNumExpedForm, ATableInUseIsNamedAndNothingIsConcluded) {
  TresAnos k;
  // Held open in 2024, not in the current year: a table in use in any year has to stop the whole
  // change, and the message gives its description instead of its file name.
  auto usada = tav::dbf::Table::open(QDir(k.carpetas[1]).filePath("FALTASA.DBF"));
  TCambiarNumExpedForm f(k.p);
  f.DBNavigator1->click(tav::ui::NavButton::First);
  f.DBNavigator1Click();
  f.NuevoExpedEdit->setText("99");
  k.sink->answers = {Button::Yes};
  f.BotonCambiar->click();
  EXPECT_EQ(k.messages().last(), "La Tabla FALTAS DE ALUMNOS está en Uso. Imposible seguir");
  EXPECT_FALSE(k.messages().contains("Proceso de cambio concluido"));
  // Released before the three years are read back table by table.
  usada.reset();
  EXPECT_EQ(k.estados(), (QStringList{"old", "old", "old"}));
}

TEST(TConfBorra, RefusesAnEmptyGridAsksWithTheCountAndCascades) {
  TresAnos k;
  TConfBorra f(k.p);
  EXPECT_EQ(f.windowTitle(), "Configurador de eliminación de alumnos");
  EXPECT_NE(f.SGrid->item(0, 1)->text(), "DNI");  // the first field is no condition
  f.BOK->click();
  EXPECT_EQ(k.messages().last(),
            "No se ha indicado ninguna condición: se borrarían todos los alumnos");
  EXPECT_EQ(k.column("ALUMNOS", "EXPED"), (QStringList{"20", "21"}));

  // "Mayor que" is strict, so of pupils 20 and 21 only 21 is chosen and the question must speak of
  // 1.
  escribe(f.SGrid, "EXPED", 2, ">20");
  uitest::saveScreenshot(&f, "TConfBorra");
  k.sink->answers = {Button::No};
  f.BOK->click();
  EXPECT_TRUE(k.messages().last().startsWith("Se eliminarán 1 alumnos con todos sus datos"));
  EXPECT_EQ(k.column("ALUMNOS", "EXPED"), (QStringList{"20", "21"}));

  // The condition is still in the grid after the No, so the same click now deletes pupil 21.
  k.sink->answers = {Button::Yes};
  f.BOK->click();
  EXPECT_EQ(k.messages().last(), "Borrado finalizado. 1 Alumnos eliminados");
  EXPECT_EQ(k.column("ALUMNOS", "EXPED"), (QStringList{"20"}));
  // FOTOS lives in the photographs' folder, so it has to be asked for with that kind of folder.
  EXPECT_TRUE(k.column("FOTOS", "EXPED", tav::common::FolderKind::Photos) == QStringList{"20"});
  EXPECT_EQ(k.column("PAGADOR", "EXPED"), (QStringList{"20"}));
  EXPECT_EQ(k.column("FACTURAC", "EXPED"), (QStringList{"20"}));
  EXPECT_EQ(k.estado(1), "old");  // other years keep the pupil

  // No answer is queued here: with nobody chosen the window just says so.
  f.BLimpiarClick();
  escribe(f.SGrid, "EXPED", 2, "=7");
  f.BOK->click();
  EXPECT_EQ(k.messages().last(), "Ningún alumno cumple las condiciones indicadas");
}

// Unlike the deletion, this window offers DNI, the first field. The first page changes the pupils
// that meet the conditions; the second changes a text within one field and takes no conditions.
TEST(TConfsusti, ReplacesByConditionsAndInOneFieldWithTheKeysRecomputed) {
  TresAnos k;
  TConfsusti f(k.p);
  EXPECT_EQ(f.windowTitle(), "Sustituciones de datos de alumnos");
  EXPECT_EQ(f.SGrid->item(0, 1)->text(), "DNI");
  escribe(f.SGrid, "EXPED", 2, "=21");
  escribe(f.SGrid, "APELLIDO1", 3, "MARIN");
  escribe(f.SGrid, "GRUPO", 3, "B");
  uitest::saveScreenshot(&f, "TConfsusti");
  f.BOK->click();
  EXPECT_EQ(k.messages().last(), "Sustitución finalizada");
  auto filas = k.rows("ALUMNOS");
  // The fixture leaves shift, level, course, second surname and name blank, so the keys come down
  // to the group and the first surname: B, MARIN and BMARIN.
  EXPECT_EQ(filas[1]["TNCG"].toString(), "B");
  EXPECT_EQ(filas[1]["AAN"].toString(), "MARIN");
  EXPECT_EQ(filas[1]["TNCGAAN"].toString(), "BMARIN");
  // Pupil 20 does not meet "=21" and keeps his blank surname.
  EXPECT_EQ(filas[0]["APELLIDO1"].toString(), "");

  f.Paginas->setCurrentIndex(1);
  f.CBCampo->setCurrentText("APELLIDO1");
  f.EdBuscar->setText("RI");
  f.EdSustituir->setText("RÍ");
  uitest::saveScreenshot(&f, "TConfsusti-campo");
  // RI is found inside MARIN and gives MARÍN. The keys holding the surname must follow on this
  // page too, while the group B set before stays.
  f.BOK2->click();
  filas = k.rows("ALUMNOS");
  EXPECT_EQ(filas[1]["APELLIDO1"].toString(), "MARÍN");
  EXPECT_EQ(filas[1]["AAN"].toString(), "MARÍN");
  EXPECT_EQ(filas[1]["TNCGAAN"].toString(), "BMARÍN");
}

}  // namespace
