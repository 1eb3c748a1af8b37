#pragma once
// "Provincias, Municipios, Localidades y C. Postales": the localities of each municipality with
// their postcodes. A province chosen in the drop-down "Provincia" limits the municipalities (not
// editable) and the localities to that province; the localities grid shows those of the current
// municipality, and a new locality takes the municipality's province and code. Two localities
// of the same name are refused within one municipality and accepted in different ones.
#include <QList>

#include "common/TFamiliaCodigosForm.h"

class QComboBox;

namespace tav::setup {

class TMunicipiosLocalidadesForm : public common::TFamiliaCodigosForm {
  Q_OBJECT
 public:
  // Opens PROVIN, MUNICIPI and LOCALIDA; throws the engine's error on failure.
  explicit TMunicipiosLocalidadesForm(common::ContextoPrincipal& principal,
                                      QWidget* parent = nullptr);

  // Limits both grids to the province at `indice` of the drop-down.
  void ProvinciaChange(int indice);

  // Refuses `localidad` when a saved locality of that province and municipality has exactly that
  // name.
  static void ComprobarLocalidad(const tav::data::TableDataset& localidades, int provincia,
                                 const QString& municipio, const QString& localidad);

  tav::data::TableDataset* Provincias;
  tav::data::TableDataset* Municipios;
  tav::data::TableDataset* Localidades;  // the family's table
  QComboBox* ProvinciaCombo;
  tav::ui::DbGrid* RejillaMunicipios;
  tav::ui::DbNavigator* NavegadorMunicipios;

 private:
  QList<int> CodigosProvincia;  // by item of the drop-down
};

}  // namespace tav::setup
