/*
 * Shows the table GR_HORAS through the shared code-table form and adds a choice that filters it by
 * TIPO. definicion() gives the base class its table, order, columns and texts; the constructor
 * then reopens the table read-only, hides the save button and places the radio group. The button
 * ids 0 to 2 carry the choice to TipoRadioGroupClick, which sets or clears the filter on the base
 * class's Tabla.
 */
#include "setup/TGruposHorasDOCForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

#include "data/Condition.h"
#include "data/TableDataset.h"
#include "ui/Guard.h"

namespace tav::setup {

using common::ContextoPrincipal;
using common::DefinicionFamilia;
using common::GuardarFamilia;
using common::TFamiliaCodigosForm;

namespace {

DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("GruposHorasDOCForm");
  d.titulo = QStringLiteral("Grupos de Horas D.O.C.");
  d.tabla = QStringLiteral("GR_HORAS");
  d.orden = QStringLiteral("GRUPO");
  // In the pick list the first text is what the user reads and the second is the value held in
  // TIPO, the same "L" and "C" that the filters compare with.
  d.columnas = {
      {.field = QStringLiteral("GRUPO"), .title = QStringLiteral("Grupo~D.O.C."), .width = 7},
      {.field = QStringLiteral("DESCRIPCIO"),
       .title = QStringLiteral("Descripción del Grupo"),
       .width = 45},
      {.field = QStringLiteral("TIPO"),
       .title = QStringLiteral("Tipo de~Periodo"),
       .width = 9,
       .editor = tav::ui::GridColumn::Editor::PickList,
       .pickList = {{QStringLiteral("Lectivo"), QStringLiteral("L")},
                    {QStringLiteral("Complem."), QStringLiteral("C")}}}};
  d.guardar = GuardarFamilia::Permanece;
  d.textoCancelar = QStringLiteral("&Cerrar");
  d.contextoAyuda = TGruposHorasDOCForm::ContextoAyuda;
  d.alto = 420;
  return d;
}

}  // namespace

TGruposHorasDOCForm::TGruposHorasDOCForm(ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  // No form of the program writes the hour groups.
  Tabla->close();
  Tabla->setReadOnly(true);
  Tabla->open();
  BotonGuardar->hide();
  BotonCancelar->setDefault(true);

  TipoRadioGroup = new QGroupBox(QStringLiteral("Mostrar"), this);
  TipoRadioGroup->setObjectName(QStringLiteral("TipoRadioGroup"));
  TipoBotones = new QButtonGroup(this);
  auto* fila = new QHBoxLayout(TipoRadioGroup);
  const QStringList items = {QStringLiteral("todos los grupos"),
                             QStringLiteral("grupos H. lectivas"),
                             QStringLiteral("gr. H. complementar.")};
  for (int i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(items[i], TipoRadioGroup);
    // The id is the position in items, so "grupos H. lectivas" reports 1 to TipoRadioGroupClick.
    TipoBotones->addButton(r, i);
    fila->addWidget(r);
  }
  // Matches the table as just opened, with no filter on TIPO; checking a button from code emits no
  // idClicked.
  TipoBotones->button(0)->setChecked(true);
  tav::ui::connectGuarded(TipoBotones, &QButtonGroup::idClicked, this,
                          &TGruposHorasDOCForm::TipoRadioGroupClick);
  Cuerpo->insertWidget(1, TipoRadioGroup);
}

void TGruposHorasDOCForm::TipoRadioGroupClick(int item) {
  // A call from code moves the mark too; after a click the button is already checked. item must be
  // one of the ids 0 to 2.
  if (TipoBotones->checkedId() != item) TipoBotones->button(item)->setChecked(true);
  if (item == 1)
    Tabla->setFilter(tav::data::Condition::equal(QStringLiteral("TIPO"), QStringLiteral("L")));
  else if (item == 2)
    Tabla->setFilter(tav::data::Condition::equal(QStringLiteral("TIPO"), QStringLiteral("C")));
  else
    Tabla->clearFilter();
  Tabla->first();
}

}  // namespace tav::setup
