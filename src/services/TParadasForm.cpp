/*
 * Builds a dialog with two linked grids: routes above, the stops of the current route below. RUTAS
 * is the master dataset and PARADAS follows it through ID_RUTA, so moving in the upper grid
 * changes what the lower one shows. The dataset handlers set in the constructor number the routes
 * and fill in each stop's link and key, whichever button or navigator causes the save. A route has
 * to be posted before its stops, because a stop copies the number its route has at that moment.
 */
#include "services/TParadasForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/NumeroAlPostear.h"
#include "common/Servicios.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/Transporte.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"

namespace tav::services {

using data::TableDataset;

namespace {

// The route grid and the stop grid each get a navigator from here, so a change to the button set
// or to the delete confirmation reaches both. The object name is read as Latin-1, so keep it plain
// ASCII.
ui::DbNavigator* Navegador(QWidget* padre, TableDataset* ds, const char* nombre) {
  auto* n = new ui::DbNavigator(padre);
  n->setObjectName(QString::fromLatin1(nombre));
  n->setDataset(ds);
  n->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Delete |
                ui::NavButton::Post | ui::NavButton::Cancel);
  n->setConfirmDelete(true);
  return n;
}

}  // namespace

TParadasForm::TParadasForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ParadasForm"));
  setWindowTitle(QStringLiteral("Transporte Escolar"));

  Rutas = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("RUTAS"),
                               QStringLiteral("ID_RUTA"));
  Rutas->setObjectName(QStringLiteral("RutasTable"));
  const QString tabla = Rutas->tablePath();
  // The handler outlives the constructor, so it holds its own copy of the table path; capturing
  // the local by reference would leave it dangling.
  Rutas->onNewRecord = [tabla](TableDataset& t) {
    t.field(QStringLiteral("ID_RUTA"))
        ->setValue(common::NumeroSiguiente(tabla, QStringLiteral("ID_RUTA")));
  };
  // The number shown is a proposal; another workstation may take it before this route is saved.
  common::NumeraAlPostear(*Rutas, QStringLiteral("ID_RUTA"));

  // Opened on RUTAORDEN, the key that beforePost builds from the route and stop numbers. The order
  // of the rows therefore depends on that field being refreshed at every save.
  Paradas = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                 QStringLiteral("PARADAS"), QStringLiteral("RUTAORDEN"));
  Paradas->setObjectName(QStringLiteral("ParadasTable"));
  Paradas->setMaster(Rutas, {QStringLiteral("ID_RUTA")}, {QStringLiteral("ID_RUTA")});
  // The stop number is half of the key built in beforePost, so a stop can't go without one.
  Paradas->field(QStringLiteral("ORDEN_PARA"))->setRequired(true);
  // Runs on every post of a stop, new or edited. The route number is taken from the current RUTAS
  // record and not from anything typed, and the key is rebuilt with it, so changing ORDEN_PARA
  // from 2 to 5 also renews RUTAORDEN. Assigning one without the other would leave the stop out of
  // step with its route or its place.
  Paradas->beforePost = [this](TableDataset& t) {
    const int ruta = Rutas->field(QStringLiteral("ID_RUTA"))->asInteger();
    t.field(QStringLiteral("ID_RUTA"))->setValue(ruta);
    t.field(QStringLiteral("RUTAORDEN"))
        ->setValue(ClaveParada(ruta, t.field(QStringLiteral("ORDEN_PARA"))->asInteger()));
  };

  wwDBGrid2 = new ui::DbGrid(this);
  wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
  wwDBGrid2->setDataset(Rutas);
  wwDBGrid2->setColumns({
      {.field = QStringLiteral("ID_RUTA"), .title = QStringLiteral("Num."), .width = 4},
      {.field = QStringLiteral("RUTA"), .title = QStringLiteral("Nombre"), .width = 30,
       .upperCase = true},
      {.field = QStringLiteral("AUTOCAR"), .title = QString::fromUtf8("Autocar nº"), .width = 8},
      {.field = QStringLiteral("CUIDADOR"), .title = QStringLiteral("Cuidador"), .width = 30},
  });
  wwDBNavigator1 = Navegador(this, Rutas, "wwDBNavigator1");

  wwDBGrid1 = new ui::DbGrid(this);
  wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
  wwDBGrid1->setDataset(Paradas);
  wwDBGrid1->setColumns({
      {.field = QStringLiteral("ORDEN_PARA"), .title = QStringLiteral("Num."), .width = 4},
      {.field = QStringLiteral("PARADA"), .title = QStringLiteral("Parada"), .width = 40,
       .upperCase = true},
      {.field = QStringLiteral("HORA_IDA"), .title = QStringLiteral("Hora"), .width = 6},
  });
  wwDBNavigator2 = Navegador(this, Paradas, "wwDBNavigator2");

  BitBtn1 = new QPushButton(QStringLiteral("&Guardar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn4 = new QPushButton(QStringLiteral("&Imprimir"), this);
  BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
  BitBtn2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  ui::connectGuarded(BitBtn1, &QPushButton::clicked, this, &TParadasForm::GuardarClick);
  ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TParadasForm::ImprimirClick);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);

  auto* abajo = new QHBoxLayout;
  abajo->addStretch();
  abajo->addWidget(BitBtn1);
  abajo->addWidget(BitBtn4);
  abajo->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("Defina primero las Rutas y a continuación las diferentes paradas de cada "
                     "ruta. "),
      this));
  layout->addWidget(wwDBGrid2, 1);
  layout->addWidget(wwDBNavigator1);
  layout->addWidget(
      new QLabel(QStringLiteral("Cada Ruta puede tener asociadas cuantas paradas desee"), this));
  layout->addWidget(wwDBGrid1, 1);
  layout->addWidget(wwDBNavigator2);
  layout->addLayout(abajo);
  // The route columns add up to 4 + 30 + 8 + 30 = 72 characters, so 90 leaves 18 for the grid's
  // own borders and the margins. Widen this when a column grows.
  resize(wwDBGrid2->charsToPixels(90), 520);
}

TParadasForm::~TParadasForm() = default;

// Both grids commit first, so that what they hand over is in the records before isEditing() is
// asked. The route is then posted ahead of the stop: its number may change as it is written, and
// the stop's beforePost must read the final one. If posting the route throws, the stop is not
// attempted. The form stays open afterwards.
void TParadasForm::GuardarClick() {
  wwDBGrid2->commitEdit();
  wwDBGrid1->commitEdit();
  if (Rutas->isEditing()) Rutas->post();
  if (Paradas->isEditing()) Paradas->post();
}

void TParadasForm::ImprimirClick() {
  // Should launching the report throw, accept() is not reached and the form stays open.
  Principal.Servicios().LanzarInforme(QStringLiteral("PARADAS.TLD"));
  QDialog::accept();
}

}  // namespace tav::services
