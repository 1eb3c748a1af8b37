/*
 * Builds a form that edits one table in a grid, shaped by a DefinicionFamilia: table and order,
 * columns, key, navigator and optional buttons. The constructor opens the table first, because the
 * validators, the grid and the navigator all attach to it, and sizes the window last. Guardar
 * brings pending edits into the dataset and posts the row, while Cancelar drops the row being
 * edited. The handlers go on reading Definicion_ after construction, so it must live as long as
 * the form.
 */
#include "common/TFamiliaCodigosForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbLink.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/SearchDialog.h"

namespace tav::common {

using tav::data::Field;
using tav::data::TableDataset;
using tav::data::ValidationError;

TFamiliaCodigosForm::TFamiliaCodigosForm(ContextoPrincipal& principal, DefinicionFamilia definicion,
                                         QWidget* parent)
    : QDialog(parent), Principal(principal), Definicion_(std::move(definicion)) {
  // The parameter was moved from in the initialiser list, so from here on only the member holds
  // the definition.
  const DefinicionFamilia& d = Definicion_;
  setObjectName(d.objeto);
  setWindowTitle(d.titulo);

  Tabla = TableDataset::openOn(&Principal.Bases, this, d.base, d.tabla, d.orden);
  Tabla->setObjectName(QStringLiteral("Tabla"));

  // A column's field refuses a value that does not fit its mask as soon as it is written (the
  // mask is read at that moment, so members may set it after this).
  for (const auto& c : d.columnas) {
    Field* f = Tabla->findField(c.field);
    // A column whose name the table does not have, or whose field is not of kind Data, gets
    // neither mask nor check.
    if (!f || f->kind() != Field::Kind::Data) continue;
    // A mask the field already has wins over the column's. The check is added in either case, even
    // when there is no mask yet.
    if (!c.mask.isEmpty() && f->editMask().isEmpty()) f->setEditMask(c.mask);
    f->addValidator(&Field::checkMask);
  }
  if (!d.clave.campo.isEmpty()) {
    // The validator captures its own copy of the key's field name and message, so it holds no
    // reference to this form's definition.
    const ClaveFamilia clave = d.clave;
    Tabla->field(clave.campo)->addValidator([clave](Field& campo) {
      // The normalised text is what gets looked up; a match in another row refuses the value with
      // the family's own message.
      if (campo.dataset().valueStoredInOtherRow(clave.campo, campo.normalisedText()))
        throw ValidationError(clave.mensaje);
    });
  }

  Rejilla = new tav::ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setDataset(Tabla);
  Rejilla->setColumns(d.columnas);

  Navegador = new tav::ui::DbNavigator(this);
  Navegador->setObjectName(QStringLiteral("Navegador"));
  Navegador->setButtons(d.botones);
  Navegador->setPageSize(d.pagina);
  Navegador->setDataset(Tabla);

  BarraSuperior = new QHBoxLayout;
  BarraSuperior->addWidget(Navegador);
  BarraSuperior->addStretch();
  if (d.buscar) {
    BotonBuscar = tav::ui::speedButton(this, QStyle::SP_FileDialogContentsView,
                                       QStringLiteral("buscar"), QStringLiteral("BotonBuscar"));
    tav::ui::connectGuarded(BotonBuscar, &QToolButton::clicked, this,
                            &TFamiliaCodigosForm::BuscarClick);
    BarraSuperior->addWidget(BotonBuscar);
  }
  // ImprimirClick is connected only here, so the button never asks for a report with an empty
  // template name.
  if (!d.plantilla.isEmpty()) {
    BotonImprimir =
        tav::ui::speedButton(this, QStyle::SP_FileDialogDetailedView, QStringLiteral("Imprimir"),
                             QStringLiteral("BotonImprimir"));
    tav::ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                            &TFamiliaCodigosForm::ImprimirClick);
    BarraSuperior->addWidget(BotonImprimir);
  }
  BotonSalir = tav::ui::speedButton(this, QStyle::SP_DialogCloseButton, QStringLiteral("salir"),
                                    QStringLiteral("BotonSalir"));
  connect(BotonSalir, &QToolButton::clicked, this, &QDialog::reject);
  BarraSuperior->addWidget(BotonSalir);

  BotonGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
  BotonGuardar->setObjectName(QStringLiteral("BotonGuardar"));
  BotonCancelar = new QPushButton(d.textoCancelar, this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  BotonAyuda = new QPushButton(QStringLiteral("&Ayuda"), this);
  BotonAyuda->setObjectName(QStringLiteral("BotonAyuda"));
  BotonGuardar->setDefault(true);
  // With Cierra the save runs as the action of the dialog's OK button. Otherwise it is a plain
  // guarded click that saves and leaves the form open.
  if (d.guardar == GuardarFamilia::Cierra) {
    tav::ui::makeOkButton(this, BotonGuardar, [this] { GuardarClick(); });
  } else {
    tav::ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this, [this] { GuardarClick(); });
  }
  tav::ui::makeCancelButton(this, BotonCancelar, [this] { CancelarClick(); });
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, Definicion_.contextoAyuda); });

  auto* abajo = new QHBoxLayout;
  abajo->addStretch();
  abajo->addWidget(BotonGuardar);
  abajo->addWidget(BotonCancelar);
  abajo->addWidget(BotonAyuda);
  Cuerpo = new QVBoxLayout(this);
  Cuerpo->addLayout(BarraSuperior);
  Cuerpo->addWidget(Rejilla, 1);
  Cuerpo->addLayout(abajo);

  // Must come after the bar has all its buttons, since its size hint counts towards the width.
  AjustarTamano();
}

TFamiliaCodigosForm::~TFamiliaCodigosForm() = default;

void TFamiliaCodigosForm::AjustarTamano() {
  // Measured from the column definitions as the grid sizes its columns: the grid applies new
  // columns later, so its own widths may still be the old ones here.
  const QFontMetrics titulos(Rejilla->horizontalHeader()->font());
  int columnas = 0;
  for (const auto& c : Rejilla->columns()) {
    const Field* f = Tabla->findField(c.field);
    // Width in characters: the column's own if it is above 0, else the field's display width, else
    // 10 when the table has no such field.
    int w = Rejilla->charsToPixels(c.width > 0 ? c.width : (f ? f->displayWidth() : 10));
    // A date column is never narrower than a full date with its four-digit year, even if its
    // definition gives fewer characters.
    if (f && f->type() == tav::dbf::FieldType::Date)
      w = std::max(w, Rejilla->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 14);
    w = std::max(w, titulos.horizontalAdvance(c.title) + 14);
    columnas += w;
  }
  // The widest of three needs wins. Columns adding up to 300, a minimum of 400 and a bar of 250
  // give max(360, 400, 280) = 400.
  const int ancho =
      std::max({columnas + 60, Definicion_.anchoMinimo, BarraSuperior->sizeHint().width() + 30});
  resize(ancho, Definicion_.alto);
}

void TFamiliaCodigosForm::GuardarClick() {
  if (!Tabla->isActive()) return;
  // The order matters: the cell being typed in goes first, then the edits still pending on the
  // table, and only then is the row posted. If either commit refuses, the method returns before
  // the post, so neither the post nor the close below is reached.
  if (!Rejilla->commitEdit()) return;
  if (!tav::ui::commitEdits(Tabla)) return;
  // With no row being edited there is nothing to post, and the method still goes on to the close.
  if (Tabla->isEditing()) Tabla->post();
  // Both conditions are needed: a form that stays open after saving keeps its table open, whatever
  // cerrarTablaAlGuardar says.
  if (Definicion_.cerrarTablaAlGuardar && Definicion_.guardar == GuardarFamilia::Cierra)
    Tabla->close();
}

void TFamiliaCodigosForm::CancelarClick() {
  // Drops only the row being edited; rows posted earlier stay saved.
  if (Tabla->isEditing()) Tabla->cancel();
}

void TFamiliaCodigosForm::BuscarClick() {
  if (!Tabla->isActive()) return;
  // On the heap because execAndDelete also deletes it once it has run.
  auto* dialogo = new tav::ui::SearchDialog(Tabla, this);
  dialogo->setUpperCase(true);
  tav::ui::execAndDelete(dialogo);
}

void TFamiliaCodigosForm::ImprimirClick() {
  // No title is passed, so the report takes the caption of the active owner window.
  Principal.Servicios().LanzarInforme(Definicion_.plantilla);
}

}  // namespace tav::common
