/*
 * Builds the editing window for the VACANTES table and keeps each row's key in step with its
 * shift, level and course. Grid, navigator and buttons all work on one dataset, wwVacantesTable,
 * so a save started from the grid or by a button ends in the same beforePost hook. That hook
 * derives TNC and either stores it or stops the save by throwing. The button handlers therefore
 * hold no checks of their own and rely on the guard they are connected through to show the error.
 */
#include "pupils/matricula/TVacantesForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "pupils/matricula/Preinscripcion.h"
#include "pupils/matricula/PreinscripcionUi.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using ui::NavButton;

TVacantesForm::TVacantesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("VacantesForm"));
  setWindowTitle(QStringLiteral("Vacantes en nuevo curso"));
  // Opened before any widget is made: the grid and the navigator are bound to it below, and a
  // failure here leaves the constructor at once. The dialog is passed as owner.
  wwVacantesTable = data::TableDataset::openOn(&Principal.Bases, this, QStringLiteral("TavDatos"),
                                               QStringLiteral("VACANTES"), QStringLiteral("TNC"));
  wwVacantesTable->beforePost = [this](data::TableDataset& ds) { wwVacantesTableBeforePost(ds); };

  auto* cuerpo = new QVBoxLayout(this);
  cuerpo->addLayout(BarraPreinscripcion(this, Principal, ContextoAyuda, &BotonCerrar));

  // FormCreate: the levels of NIVELES in the drop-down of the level column.
  QList<QPair<QString, QString>> niveles;
  // Stored value and displayed text are the same string, so what is picked is what NIVEL holds.
  for (const QString& n : ListaNivelesPreins(Principal)) niveles << qMakePair(n, n);
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("wwDBGrid1"));
  Rejilla->setDataset(wwVacantesTable);
  // TNC is not offered as a column because it is derived from TURNO, NIVEL and CURSO; a value
  // typed there would be overwritten on saving.
  Rejilla->setColumns({{.field = "TURNO", .title = "Turno", .width = 5, .upperCase = true},
                       {.field = "NIVEL",
                        .title = "Nivel",
                        .width = 8,
                        .editor = ui::GridColumn::Editor::PickList,
                        .pickList = niveles},
                       {.field = "CURSO", .title = "Curso", .width = 5},
                       {.field = "RESERVADAS", .title = "Reservadas", .width = 10},
                       {.field = "DISPONIBLE", .title = "Disponibles", .width = 10},
                       {.field = "PLAZAS", .title = "Vacantes", .width = 9}});
  cuerpo->addWidget(Rejilla, 1);

  Navegador = new ui::DbNavigator(this);
  Navegador->setDataset(wwVacantesTable);
  Navegador->setButtons(NavButton::First | NavButton::BackPage | NavButton::Prior |
                        NavButton::Next | NavButton::ForwardPage | NavButton::Last |
                        NavButton::Insert | NavButton::Delete | NavButton::Post |
                        NavButton::Cancel | NavButton::Refresh);
  auto* botones = new QHBoxLayout;
  botones->addWidget(Navegador);
  botones->addStretch(1);
  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonGuardar->setToolTip(QStringLiteral("Almacenar los cambios y salir"));
  ui::setWritesData(BotonGuardar);
  BotonVaciar = new QPushButton(QStringLiteral("&Vaciar"), this);
  BotonVaciar->setObjectName(QStringLiteral("BotonVaciar"));
  BotonVaciar->setToolTip(QStringLiteral("Pone los valores de Vacantes a cero"));
  ui::setWritesData(BotonVaciar);
  BotonSalir = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonSalir->setObjectName(QStringLiteral("BotonSalir"));
  for (QPushButton* b : {BotonGuardar, BotonVaciar, BotonSalir}) botones->addWidget(b);
  cuerpo->addLayout(botones);

  // Both handlers post rows and so can throw ValidationError, which must not escape from a Qt
  // slot. Closing posts nothing here and uses a plain connect.
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this, &TVacantesForm::BotonGuardarClick);
  ui::connectGuarded(BotonVaciar, &QPushButton::clicked, this, &TVacantesForm::BotonVaciarClick);
  connect(BotonSalir, &QPushButton::clicked, this, &QDialog::reject);
  resize(620, 440);
}

void TVacantesForm::wwVacantesTableBeforePost(data::TableDataset& ds) {
  const QString tnc = ClaveTNC(ds.field(QStringLiteral("TURNO"))->asString(),
                               ds.field(QStringLiteral("NIVEL"))->asString(),
                               ds.field(QStringLiteral("CURSO"))->asString());
  if (common::Clipper::AllTrim(tnc).isEmpty())
    throw data::ValidationError(QStringLiteral("Turno-Nivel-Curso sin definir"));
  if (ds.state() == data::DatasetState::Insert &&
      ds.valueStoredInOtherRow(QStringLiteral("TNC"), tnc)) {
    // The key was computed above, before the cancel discards the row being inserted. A duplicate
    // therefore loses what was typed, whereas a blank key throws with the row still in edit.
    ds.cancel();
    throw data::ValidationError(QStringLiteral("Vacantes del Turno-Nivel-Curso ya definidas"));
  }
  ds.field(QStringLiteral("TNC"))->setValue(tnc);
}

void TVacantesForm::BotonGuardarClick() {
  // A cell still open in the grid has to reach the dataset first, or the post would save the row
  // without its last typed value.
  if (!Rejilla->commitEdit()) return;
  wwVacantesTable->post();  // a refusal is shown by the handler's guard; the row stays in edit
}

void TVacantesForm::BotonVaciarClick() {
  if (ui::messageBox(this, QStringLiteral("¿Está seguro?"), QStringLiteral("Vacantes a cero"),
                     ui::Icon::Warning, ui::Button::Ok | ui::Button::Cancel,
                     ui::Button::Cancel) != ui::Button::Ok)
    return;
  // Settles a row left in edit before the loop moves away from it. Being ahead of disableControls,
  // a refusal here leaves the controls as they were.
  wwVacantesTable->checkBrowseMode();
  wwVacantesTable->disableControls();
  // The destructor turns the controls back on even when a post below throws. Rows are posted one
  // by one, so those zeroed before the failure stay zeroed.
  struct Reactiva {
    data::TableDataset* ds;
    ~Reactiva() { ds->enableControls(); }
  } reactiva{wwVacantesTable};
  // An empty table never enters the loop. The numbers are not part of TNC, so the hook rebuilds
  // the key from unchanged fields while the loop walks the table in that order.
  for (bool hay = wwVacantesTable->first(); hay; hay = wwVacantesTable->next()) {
    wwVacantesTable->edit();
    for (const char* campo : {"PLAZAS", "DISPONIBLE", "RESERVADAS"})
      wwVacantesTable->field(QString::fromLatin1(campo))->setValue(0);
    wwVacantesTable->post();
  }
  wwVacantesTable->first();
}

}  // namespace tav::pupils
