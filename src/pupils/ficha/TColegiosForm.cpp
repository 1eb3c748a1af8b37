/*
 * Sets up the schools table as a member of the code-table family and adds what the family does not
 * provide: a filter by kind of school and edits for the fields left out of the grid. The
 * definition goes to the base constructor first; the constructor body then works on the table,
 * buttons and body layout it inherits. Grid and edits share the one cursor, Tabla, so a save has
 * to collect pending input from both before posting. The kinds in kTipos serve both the grid's
 * pick list and the filter.
 */
#include "pupils/ficha/TColegiosForm.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/Condition.h"
#include "data/TableDataset.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/Guard.h"

namespace tav::pupils {

using common::DefinicionFamilia;
using common::GuardarFamilia;
using data::Condition;
using tav::ui::NavButton;

namespace {

// The kinds of school, as "Mostrar" offers them and TIPO stores them.
const QList<QPair<QString, QString>> kTipos = {{QStringLiteral("Público"), QStringLiteral("P")},
                                               {QStringLiteral("Privado"), QStringLiteral("R")},
                                               {QStringLiteral("Concertado"), QStringLiteral("C")}};

// The base constructor receives this before any member of the derived form exists, which is why it
// is a free function that depends on nothing but constants.
DefinicionFamilia definicion() {
  DefinicionFamilia d;
  d.objeto = QStringLiteral("ColegiosForm");
  d.titulo = QStringLiteral("Centros Educativos");
  d.tabla = QStringLiteral("COLEGIOS");
  d.orden = QStringLiteral("NOMBRE");
  d.columnas = {
      {.field = QStringLiteral("NOMBRE"),
       .title = QStringLiteral("Nombre del Centro"),
       .width = 40,
       .mask = QStringLiteral("!*39[!]")},
      {.field = QStringLiteral("TIPO"),
       .title = QStringLiteral("Tipo Centro"),
       .width = 11,
       .editor = tav::ui::GridColumn::Editor::PickList,
       .pickList = kTipos},
      {.field = QStringLiteral("ADSCRITO"), .title = QStringLiteral("Adscrito"), .width = 8},
      {.field = QStringLiteral("TELEFONO"), .title = QStringLiteral("Teléfono"), .width = 12},
      {.field = QStringLiteral("FAX"), .title = QStringLiteral("FAX"), .width = 12}};
  d.botones = NavButton::First | NavButton::BackPage | NavButton::Prior | NavButton::Next |
              NavButton::ForwardPage | NavButton::Last | NavButton::Insert | NavButton::Delete |
              NavButton::Post | NavButton::Cancel;
  d.clave = {.campo = QStringLiteral("NOMBRE"),
             .mensaje = QStringLiteral("YA EXISTE OTRO CENTRO CON IGUAL NOMBRE")};
  d.plantilla = QStringLiteral("Colegios.TLD");
  d.guardar = GuardarFamilia::Permanece;
  d.textoCancelar = QStringLiteral("&Cerrar");
  d.alto = 560;
  return d;
}

}  // namespace

TColegiosForm::TColegiosForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TFamiliaCodigosForm(principal, definicion(), parent) {
  // Both pointers refer to the same button. The new object name replaces the family's, so a search
  // by name must use "BotonCerrar".
  BotonCerrar = BotonCancelar;
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  BotonSalir->setToolTip(QStringLiteral("Volver al Menú Principal"));
  // Mask and validator are set on the field, not on the edit made further down, so the rule
  // belongs to the column whichever control writes to it.
  Tabla->field(QStringLiteral("CP"))->setEditMask(QStringLiteral("#####"));
  Tabla->field(QStringLiteral("CP"))->addValidator(&data::Field::checkMask);

  MostrarRadioGroup = new QGroupBox(QStringLiteral("Mostrar"), this);
  MostrarRadioGroup->setObjectName(QStringLiteral("MostrarRadioGroup"));
  MostrarBotones = new QButtonGroup(this);
  auto* fila = new QHBoxLayout(MostrarRadioGroup);
  const QStringList items = {QStringLiteral("Públicos"), QStringLiteral("Privados"),
                             QStringLiteral("Concertados"), QStringLiteral("Todos")};
  for (int i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(items[i], MostrarRadioGroup);
    MostrarBotones->addButton(r, i);
    fila->addWidget(r);
  }
  MostrarBotones->button(3)->setChecked(true);
  tav::ui::connectGuarded(MostrarBotones, &QButtonGroup::idClicked, this,
                          &TColegiosForm::MostrarClick);
  Cuerpo->insertWidget(1, MostrarRadioGroup);

  // The fields the grid does not show, each with an edit of its own below it.
  struct Campo {
    const char* campo;
    const char* etiqueta;
    bool mayusculas;
  };
  // Field names are plain ASCII, while captions carry accents and are therefore read as UTF-8. The
  // order here is the order on screen.
  const Campo campos[] = {{"DIRECTOR", "Director/a", true},
                          {"DIRECCION", "dirección", true},
                          {"LOCALIDAD", "Localidad", true},
                          {"PROVINCIA", "provincia", true},
                          {"CP", "CP", false},
                          {"URBA", "Urbanización", false},
                          {"DISTRITO", "Distrito", false},
                          {"E_MAIL", "e_mail", false},
                          {"WEB", "web del Centro", false}};
  auto* datos = new QGridLayout;
  int n = 0;
  for (const Campo& c : campos) {
    auto* edit = new tav::ui::DbEdit(this);
    edit->setObjectName(QString::fromLatin1(c.campo) + QStringLiteral("Edit"));
    edit->setField(Tabla, QString::fromLatin1(c.campo));
    edit->setUpperCase(c.mayusculas);
    auto* etiqueta = new QLabel(QString::fromUtf8(c.etiqueta), this);
    etiqueta->setBuddy(edit);
    // Two fields go to each row, each taking a caption column and an edit column: DIRECCION (n =
    // 1) goes to row 0, columns 2 and 3, and CP (n = 4) to row 2, columns 0 and 1.
    datos->addWidget(etiqueta, n / 2, (n % 2) * 2);
    datos->addWidget(edit, n / 2, (n % 2) * 2 + 1);
    ++n;
  }
  datos->setColumnStretch(1, 2);
  datos->setColumnStretch(3, 1);
  // Position 3 already counts the "Mostrar" box inserted at 1, so swapping the two insertions
  // would shift the edits.
  Cuerpo->insertLayout(3, datos);
}

// `item` must be one of the ids 0 to 3, as the button is used without a check. Called from code it
// also moves the radio mark, which does not call back here. Item 1 filters on TIPO "R"; item 3 is
// past the end of kTipos and removes the filter.
void TColegiosForm::MostrarClick(int item) {
  if (MostrarBotones->checkedId() != item) MostrarBotones->button(item)->setChecked(true);
  if (item >= 0 && item < kTipos.size())
    Tabla->setFilter(Condition::equal(QStringLiteral("TIPO"), kTipos[item].second));
  else
    Tabla->clearFilter();
}

// The grid's open cell and the linked edits are committed first, so the post includes what was
// just typed. If either refuses, nothing is posted. The editing state is tested only after both
// commits, just before the post that needs it.
void TColegiosForm::GuardarClick() {
  if (!Tabla->isActive()) return;
  if (!Rejilla->commitEdit()) return;
  if (!tav::ui::commitEdits(Tabla)) return;
  if (!Tabla->isEditing()) Tabla->edit();
  Tabla->post();
}

}  // namespace tav::pupils
