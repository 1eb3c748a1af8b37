/*
 * Builds a dialog in which departments are the read-only master and the stock rows of the current
 * one are the editable detail. The master link filters the detail by code, so moving through the
 * departments, by navigator or by search, changes the rows in the grid. The handlers that search,
 * print or open another form begin with GuardarClick, so a pending row is posted first and an
 * exception from that post ends the handler there. After another form closes, the lookup tables
 * are read again before the stock rows that take their descriptions from them.
 */
#include "services/TInventarioDepartForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/EntradasInventario.h"
#include "services/Inventario.h"
#include "services/TInventarioLocalesForm.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"

namespace tav::services {

using data::TableDataset;

// The order matters: the datasets are opened and linked first, then the widgets are bound to them,
// and the layouts come last because the field labels are read back from Dptos.
TInventarioDepartForm::TInventarioDepartForm(common::ContextoPrincipal& principal,
                                             QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("InventarioDepartForm"));
  setWindowTitle(QStringLiteral("Inventario: Departamentos"));

  // Articulos and Locales only feed the lookups of the grid here, so both are opened read-only;
  // their rows are changed in their own forms.
  Articulos = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                   QStringLiteral("ARTICULO"), QStringLiteral("CODIGO"),
                                   {.readOnly = true});
  Locales = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                 QStringLiteral("LOCALES"), QStringLiteral("CODLOCAL"),
                                 {.readOnly = true});
  Dptos = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("DPTOS"),
                               QStringLiteral("CODIGO"), {.readOnly = true});
  // Filtered before the stock rows are linked, so the first detail shown already belongs to a
  // department the user may see.
  FiltraDepartamentos();
  // What the search offers: the code and the name, as the form labels them.
  for (int i = 0; i < Dptos->fieldCount(); ++i) Dptos->field(i)->setVisible(false);
  // These labels are used twice: by the search dialog and, through the etiqueta lambda further
  // down, by the form's own rows.
  for (const auto& [campo, etiqueta] : {std::pair{"CODIGO", "Código Dpto."},
                                        std::pair{"DPTO", "Departamento"}}) {
    data::Field* f = Dptos->field(QString::fromLatin1(campo));
    f->setVisible(true);
    f->setDisplayLabel(QString::fromUtf8(etiqueta));
  }

  Existencias = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                     QStringLiteral("INVENTEX"), QStringLiteral("DEPART"));
  Existencias->setObjectName(QStringLiteral("InventexTable"));
  // CODIGO of the department is matched with DEPART of the stock row, the field by which INVENTEX
  // was opened just above.
  Existencias->setMaster(Dptos, {QStringLiteral("CODIGO")}, {QStringLiteral("DEPART")});
  // Units corrected by hand are written under the inventory's lock, never amid a movement.
  CorreccionesBajoBloqueo(Principal, *Existencias);
  // The grid has no department column, so the user cannot type one: the code is taken from the
  // current department at each post. With no department to take it from, the exception stops the
  // row from being written without an owner.
  Existencias->beforePost = [this](TableDataset& t) {
    const QString dpto = DptoActual();
    if (dpto.isEmpty())
      throw data::ValidationError(QStringLiteral("Debe seleccionar un Departamento"));
    t.field(QStringLiteral("DEPART"))->setValue(dpto);
  };
  // ARTICULO is not entered by the user: it is found by looking for CODARTICUL among the CODIGO
  // values of Articulos and taking DESCRIPCIO. DESLOCAL below works the same way with the rooms.
  Existencias->addLookupField(QStringLiteral("ARTICULO"), QStringLiteral("CODARTICUL"), Articulos,
                              QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCIO"), 50);
  Existencias->addLookupField(QStringLiteral("DESLOCAL"), QStringLiteral("CODLOCAL"), Locales,
                              QStringLiteral("CODLOCAL"), QStringLiteral("DESLOCAL"), 50);

  NavegadorDptos = new ui::DbNavigator(this);
  NavegadorDptos->setObjectName(QStringLiteral("NavegadorDptos"));
  NavegadorDptos->setDataset(Dptos);
  // Only movement buttons, since Dptos is opened read-only; the stock navigator below adds the
  // ones that write.
  NavegadorDptos->setButtons(ui::NavButton::First | ui::NavButton::BackPage |
                             ui::NavButton::Prior | ui::NavButton::Next |
                             ui::NavButton::ForwardPage | ui::NavButton::Last);
  NavegadorDptos->setPageSize(10);
  Codigo = new ui::DbEdit(this);
  Codigo->setField(Dptos, QStringLiteral("CODIGO"));
  Codigo->setReadOnly(true);
  Nombre = new ui::DbEdit(this);
  Nombre->setField(Dptos, QStringLiteral("DPTO"));
  Nombre->setReadOnly(true);

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setDataset(Existencias);
  // The user edits the two codes and the units. The description columns are read-only because they
  // show the lookup fields, which follow the code typed beside them.
  Rejilla->setColumns({
      {.field = QStringLiteral("CODARTICUL"), .title = QString::fromUtf8("Artículo"), .width = 6,
       .editor = ui::GridColumn::Editor::Lookup, .lookupDataset = Articulos,
       .lookupKeyField = QStringLiteral("CODIGO"),
       .lookupDisplayField = QStringLiteral("DESCRIPCIO")},
      {.field = QStringLiteral("ARTICULO"), .title = QString::fromUtf8("Descripción"),
       .width = 30, .readOnly = true},
      {.field = QStringLiteral("NUMARTICUL"), .title = QStringLiteral("Unid."), .width = 5},
      {.field = QStringLiteral("CODLOCAL"), .title = QStringLiteral("Local"), .width = 5,
       .editor = ui::GridColumn::Editor::Lookup, .lookupDataset = Locales,
       .lookupKeyField = QStringLiteral("CODLOCAL"),
       .lookupDisplayField = QStringLiteral("DESLOCAL")},
      {.field = QStringLiteral("DESLOCAL"), .title = QStringLiteral("DescripLocal"), .width = 30,
       .readOnly = true},
  });
  NavegadorExistencias = new ui::DbNavigator(this);
  NavegadorExistencias->setObjectName(QStringLiteral("NavegadorExistencias"));
  NavegadorExistencias->setDataset(Existencias);
  NavegadorExistencias->setButtons(
      ui::NavButton::First | ui::NavButton::BackPage | ui::NavButton::Prior |
      ui::NavButton::Next | ui::NavButton::ForwardPage | ui::NavButton::Last |
      ui::NavButton::Insert | ui::NavButton::Delete | ui::NavButton::Post |
      ui::NavButton::Cancel | ui::NavButton::Refresh);
  NavegadorExistencias->setPageSize(10);
  NavegadorExistencias->setConfirmDelete(true);

  BotonCerrar = ui::namedButton(this, QStringLiteral("Cerrar"), "BotonCerrar",
                                QString::fromUtf8("Volver al Menú Principal"));
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);
  BotonBuscar = ui::namedButton(this, QStringLiteral("Buscar"), "SpeedButton1",
                                QStringLiteral("Buscar un Departamento"));
  // The guarded connection is needed because these handlers may throw, for instance the
  // ValidationError of beforePost, and an exception must not escape from a slot into Qt's event
  // loop.
  ui::connectGuarded(BotonBuscar, &QPushButton::clicked, this,
                     &TInventarioDepartForm::BuscarClick);
  BotonImprimir = ui::namedButton(this, QStringLiteral("Imprimir"), "SpeedButton2",
                        QStringLiteral("Imprimir detalles sobre el material asignado al "
                                       "Departamento"));
  BotonArticulos = ui::namedButton(this, QString::fromUtf8("Artículos"), "BotonArticulos",
                         QString::fromUtf8("Crear, editar y borrar Artículos "));
  BotonLocales = ui::namedButton(this, QStringLiteral("Locales"), "BotonLocales");
  BotonGuardar = ui::namedButton(this, QStringLiteral("&Guardar"), "BotonGuardar");
  BotonCancelar = ui::namedButton(this, QStringLiteral("&Cancelar"), "BotonCancelar");
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TInventarioDepartForm::ImprimirClick);
  ui::connectGuarded(BotonArticulos, &QPushButton::clicked, this,
                     &TInventarioDepartForm::ArticulosClick);
  ui::connectGuarded(BotonLocales, &QPushButton::clicked, this,
                     &TInventarioDepartForm::LocalesClick);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TInventarioDepartForm::GuardarClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this,
                     &TInventarioDepartForm::CancelarClick);
  // ArticulosClick opens the form by this same name, so both literals must change together. The
  // rooms form needs no such test because LocalesClick constructs it directly.
  BotonArticulos->setVisible(
      Principal.Formularios.hayFormulario(QStringLiteral("TInventarioArticulosForm")));
  // The buttons that open the forms of other menu entries follow those entries' rights.
  common::BotonDeEntrada(BotonArticulos, Principal, kEntradaArticulos);
  common::BotonDeEntrada(BotonLocales, Principal, kEntradaLocales);

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(BotonCerrar);
  arriba->addWidget(BotonBuscar);
  arriba->addWidget(BotonImprimir);
  arriba->addWidget(NavegadorDptos);
  arriba->addStretch();
  auto* campos = new QFormLayout;
  const auto etiqueta = [this](const char* campo) {
    return Dptos->field(QString::fromLatin1(campo))->displayLabel();
  };
  campos->addRow(etiqueta("CODIGO"), Codigo);
  campos->addRow(etiqueta("DPTO"), Nombre);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(NavegadorExistencias);
  abajo->addStretch();
  for (QPushButton* b : {BotonArticulos, BotonLocales, BotonGuardar, BotonCancelar})
    abajo->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arriba);
  layout->addLayout(campos);
  layout->addWidget(new QLabel(QStringLiteral("Material asociado al Departamento"), this));
  // The stretch of 1 gives the grid the height left over when the dialog grows.
  layout->addWidget(Rejilla, 1);
  layout->addLayout(abajo);
  // The column widths add up to 76 (6 + 30 + 5 + 5 + 30); a change to them should be weighed
  // against the 90 used here.
  resize(Rejilla->charsToPixels(90), 520);
}

TInventarioDepartForm::~TInventarioDepartForm() = default;

// Works in two passes. With departments A, B and C and a list that allows B, the scan rejects A,
// stops at B and the filter is set; with a list that names only Z, the scan reaches the end, no
// filter is set and all three stay visible.
void TInventarioDepartForm::FiltraDepartamentos() {
  // Dptos keeps this callback after the method returns, so it captures only the form and no local
  // variable.
  const auto permitido = [this](const TableDataset& t) {
    return common::DepartamentoPermitido(Principal, t.field(QStringLiteral("CODIGO"))->asString());
  };
  // The scan must see the whole table, so an earlier filter is removed first.
  Dptos->clearFilter();
  bool alguno = false;
  Dptos->forEachRow([&] {
    // Returning false ends the scan: one allowed department is enough to decide.
    alguno = permitido(*Dptos);
    return !alguno;
  });
  // A user whose list allows none of the school's departments (an empty list, which the login
  // keeps as a lone ",", or one naming only codes the school does not have) sees them all: a
  // list restricts a user to its departments, it never leaves one without any.
  if (alguno) Dptos->setFilterCallback(permitido);
  // The scan moves through the rows, so the form is put back on the first one that the filter
  // leaves.
  Dptos->first();
}

// An empty result means there is no department; beforePost relies on it to refuse the row.
QString TInventarioDepartForm::DptoActual() const {
  return Dptos->isEmpty() ? QString() : Dptos->field(QStringLiteral("CODIGO"))->asString().trimmed();
}

// The open cell is committed first so that its text is part of the row when the state is tested
// and the row posted. With no edit pending nothing is written.
void TInventarioDepartForm::GuardarClick() {
  Rejilla->commitEdit();
  if (Existencias->isEditing()) Existencias->post();
}

void TInventarioDepartForm::CancelarClick() {
  if (Existencias->isEditing()) Existencias->cancel();
  reject();
}

// Finding another department replaces the detail rows, so the one being edited is saved before the
// dialog can move the master.
void TInventarioDepartForm::BuscarClick() {
  GuardarClick();
  auto* dialogo = new ui::LocateDialog(Dptos, this);
  dialogo->setWindowTitle(QStringLiteral("Buscar"));
  dialogo->setSearch(QStringLiteral("CODIGO"), QString());
  ui::execAndDelete(dialogo);
}

// The pending row is posted first so that the report is not launched while a correction is still
// only in the grid.
void TInventarioDepartForm::ImprimirClick() {
  GuardarClick();
  Principal.Servicios().LanzarInforme(QStringLiteral("Depart.TLI"));
}

// Articulos is refreshed before Existencias because the description shown in each stock row is
// looked up in it.
void TInventarioDepartForm::ArticulosClick() {
  GuardarClick();
  Principal.AbrirFormulario(QStringLiteral("TInventarioArticulosForm"), this,
                            common::NivelParaAbrir(Principal, kEntradaArticulos, this));
  Articulos->refresh();
  Existencias->refresh();
}

// The inner block destroys the rooms form before the tables are read again. The access level is
// obtained before the form is built and applied before it is run, so the user never works in it at
// a wider level.
void TInventarioDepartForm::LocalesClick() {
  GuardarClick();
  {
    const int nivel = common::NivelParaAbrir(Principal, kEntradaLocales, this);
    TInventarioLocalesForm f(Principal, this);
    common::SoloLectura(nivel, &f);
    f.exec();
  }
  Locales->refresh();
  Existencias->refresh();
}

}  // namespace tav::services
