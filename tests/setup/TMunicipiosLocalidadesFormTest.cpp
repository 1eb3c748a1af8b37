// Localities per municipality, limited by the province chosen.
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include "FormTestSupport.h"
#include "data/TableDataset.h"
#include "setup/TMunicipiosLocalidadesForm.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbNavigator.h"

using namespace tav::common;
using namespace tav::setup;

using namespace formtest;
using tav::common::FolderKind;
using tav::data::DatasetState;
using tav::ui::NavButton;

namespace {

// Code 005 exists in both provinces, as ALCALÁ DE HENARES in 28 and ALELLA in 8, so a municipality
// is identified only by province and code together. The one stored locality, CENTRO, belongs to
// Alella.
class Localidades : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    for (const char* t : {"PROVIN", "MUNICIPI", "LOCALIDA"}) create(t);
    row("PROVIN", {{"CODIGO", 28}, {"PROVINCIA", "Madrid"}});
    row("PROVIN", {{"CODIGO", 8}, {"PROVINCIA", "Barcelona"}});
    row("MUNICIPI", {{"PROVINCIA", 28}, {"COD_MUNICI", "005"}, {"MUNICIPIO", "ALCALÁ DE HENARES"}});
    row("MUNICIPI", {{"PROVINCIA", 28}, {"COD_MUNICI", "079"}, {"MUNICIPIO", "MADRID"}});
    row("MUNICIPI", {{"PROVINCIA", 8}, {"COD_MUNICI", "005"}, {"MUNICIPIO", "ALELLA"}});
    row("LOCALIDA",
        {{"PROVINCIA", 8}, {"COD_MUNICI", "005"}, {"LOCALIDAD", "CENTRO"}, {"CPOSTAL", "08328"}});
  }

  // Types the name into the first column of a new row, which stands just after the stored ones. It
  // does not post, so the caller must post the row or cancel it.
  void add(TMunicipiosLocalidadesForm* form, const QString& name) {
    form->Navegador->click(NavButton::Insert);
    typeInCell(form->Rejilla, form->Tabla->rowCount(), 0, name);
  }
};

TEST_F(Localidades, SameNameAcceptedInTwoMunicipalitiesAndRefusedInOne) {
  auto form = mostrar(new TMunicipiosLocalidadesForm(p));
  EXPECT_EQ(form->windowTitle(), "Provincias, Municipios, Localidades y C. Postales");
  ASSERT_EQ(form->ProvinciaCombo->count(), 2);
  EXPECT_EQ(form->ProvinciaCombo->itemText(0), "MADRID");
  EXPECT_EQ(form->BotonImprimir, nullptr);
  form->ProvinciaCombo->setCurrentIndex(0);
  // In Qt, setCurrentIndex() does not emit activated, which is kept for a choice made by the user,
  // so the test sends it.
  emit form->ProvinciaCombo->activated(0);
  ASSERT_EQ(form->Municipios->rowCount(), 2);
  EXPECT_EQ(form->Municipios->field("MUNICIPIO")->asString().trimmed(), "ALCALÁ DE HENARES");
  EXPECT_EQ(form->Tabla->rowCount(), 0);  // Alella's "CENTRO" belongs to the other province

  // The name that Alella (same municipality code, other province) has is free here.
  add(form.get(), "centro");
  form->Navegador->click(NavButton::Post);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  // Moves from 005 to 079 in the same province, where the name just saved must be free again.
  form->NavegadorMunicipios->click(NavButton::Next);
  EXPECT_EQ(form->Municipios->field("COD_MUNICI")->asString(), "079");
  add(form.get(), "CENTRO");
  form->Navegador->click(NavButton::Post);
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  // Again in Madrid: refused.
  add(form.get(), "centro");
  // The refusal comes on leaving the cell, before any post, and ignores case: "centro" clashes
  // with the stored CENTRO.
  EXPECT_EQ(messages(), QStringList{"YA EXISTE OTRA LOCALIDAD DEL MUNICIPIO CON IGUAL NOMBRE"});
  form->Tabla->cancel();
  uitest::saveScreenshot(form.get(), "TMunicipiosLocalidadesForm");

  const auto stored = rows("LOCALIDA");
  // Alella's row plus the two accepted ones. The test typed only names, so the form must have
  // taken the province and municipality codes from what was selected at the time.
  ASSERT_EQ(stored.size(), 3);
  EXPECT_EQ(stored[1].value("PROVINCIA").toInt(), 28);
  EXPECT_EQ(stored[1].value("COD_MUNICI"), "005");
  EXPECT_EQ(stored[1].value("LOCALIDAD"), "CENTRO");
  EXPECT_EQ(stored[2].value("PROVINCIA").toInt(), 28);
  EXPECT_EQ(stored[2].value("COD_MUNICI"), "079");
  // The municipalities cannot be edited.
  EXPECT_FALSE(
      form->RejillaMunicipios->model()->flags(form->RejillaMunicipios->model()->index(0, 0)) &
      Qt::ItemIsEditable);
}

}  // namespace
