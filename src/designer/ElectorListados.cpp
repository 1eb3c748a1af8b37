/*
 * Shows the listings of one class in a grid whose titles cannot be edited, and runs each button's
 * action on the listing under the cursor. The actions take its key from ClaveActual, and those
 * that can change the listings finish in Refrescar, which rereads the table and looks for the
 * listing again.
 */
#include "ElectorListados.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "DefinicionesListado.h"
#include "EditorListado.h"
#include "InformeListado.h"
#include "common/ContextoPrincipal.h"
#include "ui/DbGrid.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::designer {

namespace {
const QString kClave = QStringLiteral("CLAVE");
}

// Both `principal` and `clase` are kept by reference, so they must outlive the window.
ElectorListados::ElectorListados(const common::ContextoPrincipal& principal,
                                 const ClaseListado& clase, const QString& titulo,
                                 FabricaEditor editor, QWidget* parent)
    : QDialog(parent), principal_(principal), clase_(clase), editor_(std::move(editor)) {
  setWindowTitle(titulo);
  // Columns left behind by a listing whose header was never stored are of no listing.
  BorrarColumnasHuerfanas(principal, clase);
  listados_ = data::TableDataset::openOn(&principal.Bases, this, QStringLiteral("TavDatos"),
                                         clase.TablaCabecera, kClave);
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("DBGrid1"));
  Rejilla->setDataset(listados_);
  Rejilla->setColumns({{.field = "TITULO", .title = "TITULO", .width = 60, .readOnly = true}});
  BVer = ui::namedButton(this, QStringLiteral("Vista &Previa"), "BVer");
  BImprimir = ui::namedButton(this, QStringLiteral("&Imprimir"), "BImprimir");
  BImprimir->setDefault(true);
  BEditar = ui::namedButton(this, QStringLiteral("&Editar"), "BEditar");
  BNuevo = ui::namedButton(this, QStringLiteral("&Nuevo Listado"), "BNuevo");
  BBorrar = ui::namedButton(this, QStringLiteral("&Borrar Listado"), "BBorrar");
  BSalir = ui::namedButton(this, QStringLiteral("&Salir"), "BSalir");
  auto* botones = new QVBoxLayout;
  for (QPushButton* b : {BVer, BImprimir, BEditar, BNuevo, BBorrar}) botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(BSalir);
  auto* caja = new QHBoxLayout(this);
  caja->addWidget(Rejilla, 1);
  caja->addLayout(botones);
  // The title column whole, with no scroll bar under it.
  resize(Rejilla->charsToPixels(60) + 200, 360);

  // The key is read at the moment of the click, and with no listing nothing is run. The two
  // handlers below hold copies of this lambda, which captures only the window, so it remains
  // usable after the constructor returns.
  auto ejecutar = [this](int accion) {
    if (ClaveActual() >= 0) EjecutarListado(principal_, clase_, ClaveActual(), accion, this);
  };
  ui::connectGuarded(BVer, &QPushButton::clicked, this, [=] { ejecutar(InformeListado::VistaPrevia); });
  ui::connectGuarded(BImprimir, &QPushButton::clicked, this, [=] { ejecutar(InformeListado::Imprimir); });
  ui::connectGuarded(BEditar, &QPushButton::clicked, this, [this] { Editar(); });
  ui::connectGuarded(BNuevo, &QPushButton::clicked, this, [this] { NuevoListado(); });
  ui::connectGuarded(BBorrar, &QPushButton::clicked, this, [this] { BorrarListado(); });
  connect(BSalir, &QPushButton::clicked, this, &QDialog::accept);
}

void ElectorListados::showEvent(QShowEvent* event) {
  // A user who may only consult lists and prints; making, changing and deleting listings are
  // not offered (the tables are made read-only after the window is built).
  const bool consulta = listados_->isReadOnly();
  for (QPushButton* b : {BEditar, BNuevo, BBorrar}) b->setVisible(!consulta);
  QDialog::showEvent(event);
}

// Callers take a negative result as "no listing", which relies on stored keys being zero or more.
int ElectorListados::ClaveActual() const {
  if (listados_->isEmpty()) return -1;
  return listados_->field(kClave)->asInteger();
}

// Rereading comes first so that the search runs over the rows as they stand after the change. A
// negative key skips the search.
void ElectorListados::Refrescar(int clave) {
  listados_->refresh();
  if (clave >= 0) listados_->locate(kClave, clave);
}

void ElectorListados::Editar() {
  const int clave = ClaveActual();
  if (clave < 0) return;
  // The editor belongs to this pointer although it receives the window as parent: it is destroyed
  // on return, and Qt then removes it from the parent's children, so it is not deleted twice.
  std::unique_ptr<EditorListado> e(editor_(this));
  e->EditarListado(clave);
  Refrescar(clave);
}

void ElectorListados::NuevoListado() {
  std::unique_ptr<EditorListado> e(editor_(this));
  e->NuevoListado();
  // Read before the dialog runs, so that the search afterwards is for the listing just begun,
  // whatever the editor is showing when it closes.
  const int clave = e->ClaveActual();
  e->exec();
  Refrescar(clave);
}

void ElectorListados::BorrarListado() {
  const int clave = ClaveActual();
  if (clave < 0) return;
  if (ui::messageBox(this, QStringLiteral("¿Seguro que quiere borrar este listado?"),
                     QStringLiteral("Atención"), ui::Icon::Question,
                     ui::Button::Ok | ui::Button::Cancel, ui::Button::Cancel) != ui::Button::Ok)
    return;
  // The qualification is needed: inside the class the bare name finds the member function, which
  // takes no arguments.
  designer::BorrarListado(principal_, clase_, clave);
  // The deleted key is no longer there to be found, so no search is asked for.
  Refrescar(-1);
}

}  // namespace tav::designer
