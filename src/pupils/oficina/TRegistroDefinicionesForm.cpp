/*
 * Edits the concepts of three lists that share one table, REG_AUX, and are told apart by its TIPO
 * column. A definition handed to the base form names the folder, table, order and grid column, and
 * this class adds a radio group that filters the table to one list. The checked button is the only
 * record of the current list: both the filter and the TIPO of a new row are derived from it.
 */
#include "pupils/oficina/TRegistroDefinicionesForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/TableDataset.h"
#include "pupils/oficina/Registro.h"
#include "ui/Guard.h"

namespace tav::pupils {

namespace {

// Evaluated as an argument of the base constructor, so PreparaRegistro has run before the base
// form receives the path and table name.
common::DefinicionFamilia definicion(const common::ContextoPrincipal& principal) {
  PreparaRegistro(principal.PathRegistro);
  common::DefinicionFamilia d;
  d.objeto = QStringLiteral("RegistroDefinicionesForm");
  d.titulo = QStringLiteral("Registro. Definiciones");
  d.base = principal.PathRegistro;
  d.tabla = kRegAux;
  d.orden = QStringLiteral("CONCEPTO");
  d.columnas = {{.field = QStringLiteral("CONCEPTO"),
                 .title = QStringLiteral("Concepto"),
                 .width = 50,
                 .mask = QStringLiteral("!*49[!]")}};
  d.guardar = common::GuardarFamilia::Permanece;
  d.textoCancelar = QStringLiteral("&Cerrar");
  d.contextoAyuda = 82300;
  d.alto = 420;
  return d;
}

}  // namespace

TRegistroDefinicionesForm::TRegistroDefinicionesForm(common::ContextoPrincipal& principal,
                                                     QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(principal), parent) {
  // The base form's cancel button doubles as the close button: both pointers name one object,
  // which from here on carries the new object name.
  BotonCerrar = BotonCancelar;
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));

  TipoRadioGroup = new QGroupBox(this);
  TipoRadioGroup->setObjectName(QStringLiteral("TipoRadioGroup"));
  TipoBotones = new QButtonGroup(this);
  auto* columna = new QVBoxLayout(TipoRadioGroup);
  const QStringList items = {QStringLiteral("Procedencia/Destino"),
                             QStringLiteral("Remitente/destinatario"),
                             QStringLiteral("Unidad/Sección")};
  for (int i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(items[i], TipoRadioGroup);
    TipoBotones->addButton(r, i);
    columna->addWidget(r);
  }
  tav::ui::connectGuarded(TipoBotones, &QButtonGroup::idClicked, this,
                          &TRegistroDefinicionesForm::TipoRadioGroupClick);
  Cuerpo->insertWidget(1, TipoRadioGroup);

  // A new row belongs to the list shown.
  Tabla->onNewRecord = [this](data::TableDataset& ds) {
    ds.field(QStringLiteral("TIPO"))->setValue(TipoElegido());
  };
  // Starts on "Unidad/Sección"; this call also sets the first filter, without which the rows of
  // the three lists would show mixed.
  TipoRadioGroupClick(2);
}

// Button ids count from 0 and TIPO from 1, so id 2 gives "3". With no button checked the id is -1
// and the result "0".
QString TRegistroDefinicionesForm::TipoElegido() const {
  return QString::number(TipoBotones->checkedId() + 1);
}

// The button is checked before the filter is set because TipoElegido reads it. setChecked does not
// emit idClicked, so a call from code does not enter this method twice.
void TRegistroDefinicionesForm::TipoRadioGroupClick(int item) {
  if (TipoBotones->checkedId() != item) TipoBotones->button(item)->setChecked(true);
  Tabla->setFilter(data::Condition::equal(QStringLiteral("TIPO"), TipoElegido()));
}

}  // namespace tav::pupils
