/*
 * Edits the localities of LOCALIDA below a chosen province and municipality. The constructor reads
 * the provinces once into the drop-down and, in step with it, into CodigosProvincia;
 * ProvinciaChange turns the chosen position into a code and filters Municipios and Localidades
 * with it. Within that province the master link narrows Localidades to the current row of
 * Municipios. A name typed for a locality passes through ComprobarLocalidad, which looks for a
 * duplicate among the saved rows.
 */
#include "setup/TMunicipiosLocalidadesForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/Condition.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::TFamiliaCodigosForm;

using tav::data::Condition;
using tav::data::Field;
using tav::data::TableDataset;
using tav::ui::NavButton;

namespace {

// The same field name serves two purposes: in PROVIN it holds the province's name, read as text
// for the drop-down, while in MUNICIPI and LOCALIDA it holds the numeric code, which PROVIN keeps
// in CODIGO.
const QString kProvincia = QStringLiteral("PROVINCIA");
const QString kMunicipio = QStringLiteral("COD_MUNICI");
const QString kLocalidad = QStringLiteral("LOCALIDAD");

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("MunicipiosLocalidadesForm");
  d.titulo = QStringLiteral("Provincias, Municipios, Localidades y C. Postales");
  d.tabla = QStringLiteral("LOCALIDA");
  d.orden = kMunicipio;
  d.columnas = {
      {.field = kLocalidad, .title = QStringLiteral("Localidad"), .width = 44, .upperCase = true},
      {.field = QStringLiteral("CPOSTAL"), .title = QStringLiteral("CP"), .width = 7}};
  d.textoCancelar = QStringLiteral("Cancelar");
  d.alto = 600;
  return d;
}

}  // namespace

// Localidades is the base class's Tabla under another name, not a second dataset, so the link,
// checks and events set on it here apply to the form's main table.
TMunicipiosLocalidadesForm::TMunicipiosLocalidadesForm(ContextoPrincipal& principal,
                                                       QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent), Localidades(Tabla) {
  BotonGuardar->setText(QStringLiteral("Guardar"));

  Provincias =
      TableDataset::openOn(&Principal.Bases, this, tav::data::kTavDatos, QStringLiteral("PROVIN"));
  Provincias->setObjectName(QStringLiteral("Provincias"));

  Municipios = TableDataset::openOn(&Principal.Bases, this, tav::data::kTavDatos,
                                    QStringLiteral("MUNICIPI"), kMunicipio, {.readOnly = true});
  Municipios->setObjectName(QStringLiteral("Municipios"));

  // The localities of the current municipality. Municipality codes repeat from one province to
  // another, so the link carries the province too; a new locality gets both from it.
  Localidades->setMaster(Municipios, {kProvincia, kMunicipio}, {kProvincia, kMunicipio});
  Field* localidad = Localidades->field(kLocalidad);
  localidad->setRequired(true);
  localidad->setEditMask(QStringLiteral("*!"));
  localidad->setDisplayLabel(QStringLiteral("Localidad"));
  Localidades->field(QStringLiteral("CPOSTAL"))->setDisplayLabel(QStringLiteral("CP"));
  // Province and municipality are read from the locality's own row, so the name is compared within
  // the municipality under which that row is filed. The text is normalised first, as it must match
  // the saved form exactly.
  localidad->addValidator([](Field& f) {
    const TableDataset& t = f.dataset();
    ComprobarLocalidad(t, t.field(kProvincia)->asInteger(), t.field(kMunicipio)->asString(),
                       f.normalisedText());
  });
  // Throwing here stops the insertion before a row exists. Without a current municipality the link
  // would have no province or code to give the new locality.
  Localidades->beforeInsert = [this](TableDataset&) {
    if (!Municipios->isActive() || Municipios->isEmpty())
      throw tav::data::ValidationError(
          QStringLiteral("No hay ningún municipio donde añadir la localidad"));
  };
  Navegador->setButtons(NavButton::First | NavButton::Prior | NavButton::Next | NavButton::Last |
                        NavButton::Insert | NavButton::Delete | NavButton::Post |
                        NavButton::Cancel);

  ProvinciaCombo = new QComboBox(this);
  ProvinciaCombo->setObjectName(QStringLiteral("ProvinciaCombo"));
  ProvinciaCombo->setMinimumContentsLength(30);
  // Both lists grow by one entry for each row, so an item's position finds its code: if the third
  // row has CODIGO 5, item 2 gives CodigosProvincia[2] = 5. Sorting or adding items on their own
  // would break this pairing. Returning true continues the walk.
  Provincias->forEachRow([this] {
    ProvinciaCombo->addItem(Provincias->field(kProvincia)->asString().trimmed().toUpper());
    CodigosProvincia.append(Provincias->field(QStringLiteral("CODIGO"))->asInteger());
    return true;
  });
  // Adding the first item to an empty QComboBox selects it, which would show a province that no
  // filter applies. With -1 the box stays blank until the user chooses one.
  ProvinciaCombo->setCurrentIndex(-1);
  tav::ui::connectGuarded(ProvinciaCombo, &QComboBox::activated, this,
                          &TMunicipiosLocalidadesForm::ProvinciaChange);

  RejillaMunicipios = new tav::ui::DbGrid(this);
  RejillaMunicipios->setObjectName(QStringLiteral("RejillaMunicipios"));
  RejillaMunicipios->setDataset(Municipios);
  RejillaMunicipios->setColumns({{.field = QStringLiteral("MUNICIPIO"),
                                  .title = QStringLiteral("Municipio"),
                                  .width = 44,
                                  .readOnly = true}});
  NavegadorMunicipios = new tav::ui::DbNavigator(this);
  NavegadorMunicipios->setObjectName(QStringLiteral("NavegadorMunicipios"));
  NavegadorMunicipios->setButtons(NavButton::First | NavButton::Prior | NavButton::Next |
                                  NavButton::Last);
  NavegadorMunicipios->setDataset(Municipios);

  auto* filaProvincia = new QHBoxLayout;
  auto* etiqueta = new QLabel(QStringLiteral("Provincia"), this);
  etiqueta->setBuddy(ProvinciaCombo);
  filaProvincia->addWidget(etiqueta);
  filaProvincia->addWidget(ProvinciaCombo);
  filaProvincia->addStretch();
  auto* filaMunicipios = new QHBoxLayout;
  filaMunicipios->addWidget(NavegadorMunicipios);
  filaMunicipios->addStretch();
  // Positions 0 to 2 put the province, the navigator and the municipalities above what the base
  // class has already placed in Cuerpo.
  Cuerpo->insertLayout(0, filaProvincia);
  Cuerpo->insertLayout(1, filaMunicipios);
  Cuerpo->insertWidget(2, RejillaMunicipios, 1);
}

void TMunicipiosLocalidadesForm::ProvinciaChange(int indice) {
  // A position outside the list, such as the -1 of a blank box, leaves the filters as they are.
  if (indice < 0 || indice >= CodigosProvincia.size()) return;
  // A locality still being edited is settled first, because the new filters change the current
  // municipality and the rows shown under it.
  Localidades->checkBrowseMode();
  const Condition enProvincia = Condition::equal(kProvincia, CodigosProvincia[indice]);
  Municipios->setFilter(enProvincia);
  Localidades->setFilter(enProvincia);
}

void TMunicipiosLocalidadesForm::ComprobarLocalidad(const TableDataset& localidades, int provincia,
                                                    const QString& municipio,
                                                    const QString& localidad) {
  // Values are given in the order of the field names, and 0 means that no saved row matches all
  // three. With "ALDEA" saved in province 5, municipality "012", the same three values are
  // refused, while "ALDEA" in municipality "013" passes.
  if (localidades.findSavedRow({kLocalidad, kProvincia, kMunicipio},
                               {localidad, provincia, municipio}) != 0)
    throw tav::data::ValidationError(
        QStringLiteral("YA EXISTE OTRA LOCALIDAD DEL MUNICIPIO CON IGUAL NOMBRE"));
}

}  // namespace tav::setup
