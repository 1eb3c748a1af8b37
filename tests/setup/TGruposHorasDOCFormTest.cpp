// The hour groups of the organisation document: shown read-only, filtered by period type.
#include <QButtonGroup>
#include <QPushButton>

#include "FormTestSupport.h"
#include "data/TableDataset.h"
#include "setup/TGruposHorasDOCForm.h"
#include "ui/DbNavigator.h"

using namespace tav::setup;
using tav::ui::NavButton;

namespace {

using GruposHorasDOC = tavtest::Instalacion;

TEST_F(GruposHorasDOC, AreReadOnlyAndFilteredByType) {
  create("GR_HORAS");
  row("GR_HORAS", {{"GRUPO", "LEC"}, {"DESCRIPCIO", "HORAS LECTIVAS"}, {"TIPO", "L"}});
  row("GR_HORAS", {{"GRUPO", "GUA"}, {"DESCRIPCIO", "GUARDIAS"}, {"TIPO", "C"}});
  row("GR_HORAS", {{"GRUPO", "TUT"}, {"DESCRIPCIO", "TUTORÍA"}, {"TIPO", "L"}});
  TGruposHorasDOCForm f(p);
  EXPECT_EQ(f.windowTitle(), "Grupos de Horas D.O.C.");
  // The form has not been shown yet, so isVisible() would be false for any button. isVisibleTo()
  // tells whether this one would appear along with the form.
  EXPECT_FALSE(f.BotonGuardar->isVisibleTo(&f));
  EXPECT_EQ(f.BotonCancelar->text(), "&Cerrar");
  EXPECT_TRUE(f.TipoBotones->button(0)->isChecked());
  auto grupos = [&] {
    QStringList g;
    // Rows are read by position, which keeps the order of the dataset: GUA, LEC, TUT, although LEC
    // was added first.
    for (int i = 0; i < f.Tabla->rowCount(); ++i)
      g << f.Tabla->valueAt(i, f.Tabla->field("GRUPO")->index()).toString().trimmed();
    return g;
  };
  EXPECT_EQ(grupos(), QStringList({"GUA", "LEC", "TUT"}));
  // Button 1 keeps the groups of type L, button 2 those of type C, and button 0 lifts the filter
  // again.
  f.TipoBotones->button(1)->click();
  EXPECT_EQ(grupos(), QStringList({"LEC", "TUT"}));
  f.TipoBotones->button(2)->click();
  EXPECT_EQ(grupos(), QStringList({"GUA"}));
  f.TipoBotones->button(0)->click();
  EXPECT_EQ(grupos(), QStringList({"GUA", "LEC", "TUT"}));
  f.Navegador->click(NavButton::Insert);
  EXPECT_EQ(messages().value(0), "Sólo tiene permiso de consulta: estos datos no se pueden modificar");
  // The refused insertion must leave just the three original rows.
  EXPECT_EQ(rows("GR_HORAS").size(), 3);
  f.show();
  uitest::saveScreenshot(&f, "TGruposHorasDOCForm");
}

}  // namespace
