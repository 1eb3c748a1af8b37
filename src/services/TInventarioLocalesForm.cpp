#include "services/TInventarioLocalesForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "common/ContextoPrincipal.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/Inventario.h"
#include "services/TInventarioTraspasosForm.h"
#include "services/TTrasladarArticulosForm.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::services {

using data::TableDataset;

namespace {

const QString kCodLocal = QStringLiteral("CODLOCAL");

ui::DbEdit* Campo(QWidget* padre, TableDataset* ds, const char* campo, bool mayusculas = false,
                  const QString& mascara = {}) {
  auto* e = new ui::DbEdit(padre);
  e->setObjectName(QString::fromLatin1(campo));
  e->setField(ds, QString::fromLatin1(campo));
  if (!mascara.isEmpty()) e->setMask(mascara);
  e->setUpperCase(mayusculas);
  return e;
}

}  // namespace

TInventarioLocalesForm::TInventarioLocalesForm(common::ContextoPrincipal& principal,
                                               QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("InventarioLocalesForm"));
  setWindowTitle(QStringLiteral("Inventario: Locales"));

  Articulos = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                   QStringLiteral("ARTICULO"), QStringLiteral("CODIGO"),
                                   {.readOnly = true});
  Dptos = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos, QStringLiteral("DPTOS"),
                               QStringLiteral("CODIGO"), {.readOnly = true});
  // The list starts in description order.
  Locales = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                 QStringLiteral("LOCALES"), QStringLiteral("DESLOCAL"));
  Locales->setObjectName(QStringLiteral("LocalesTable"));
  Locales->field(kCodLocal)->setRequired(true);
  // The room being edited is not "another room": re-typing its own code is accepted.
  Locales->field(kCodLocal)->addValidator([](data::Field& f) {
    if (f.dataset().valueStoredInOtherRow(kCodLocal, f.asString().trimmed(),
                                          data::CurrentRow::Skipped))
      throw data::ValidationError(QString::fromUtf8("YA EXISTE OTRO LOCAL CON IGUAL CÓDIGO"));
  });
  Locales->field(kCodLocal)->onChange = [this](data::Field& f) {
    if (f.dataset().state() == data::DatasetState::Edit &&
        f.asString().trimmed() != codigoAlEditar_)
      ui::showMessage(this, QString::fromUtf8("¡ATENCIÓN!: HA CAMBIADO EL CÓDIGO DEL LOCAL\r\n, "
                                              "Si continúa se transferirán los artículos "
                                              "contenidos al nuevo Local"));
  };
  Locales->beforeEdit = [this](TableDataset&) { codigoAlEditar_ = CodigoActual(); };
  Locales->beforePost = [this](TableDataset&) { ConfirmaCambioDeCodigo(); };
  Locales->afterPost = [this](TableDataset&) { AplicaCambioDeCodigo(); };
  Locales->beforeDelete = [this](TableDataset&) { BorraExistencias(); };

  Existencias = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                     QStringLiteral("INVENTEX"), kCodLocal);
  Existencias->setObjectName(QStringLiteral("InventexTable"));
  Existencias->setMaster(Locales, {kCodLocal}, {kCodLocal});
  Existencias->beforePost = [this](TableDataset& t) {
    t.field(kCodLocal)->setValue(CodigoActual());
  };
  Existencias->addLookupField(QStringLiteral("ARTICULO"), QStringLiteral("CODARTICUL"), Articulos,
                              QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCIO"), 50);

  auto navegador = [this](TableDataset* ds, const char* nombre) {
    auto* n = new ui::DbNavigator(this);
    n->setObjectName(QString::fromLatin1(nombre));
    n->setDataset(ds);
    n->setButtons(ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next |
                  ui::NavButton::Last | ui::NavButton::Insert | ui::NavButton::Delete |
                  ui::NavButton::Post | ui::NavButton::Cancel);
    n->setConfirmDelete(true);
    return n;
  };
  NavegadorLocales = navegador(Locales, "NavegadorLocales");
  Codigo = Campo(this, Locales, "CODLOCAL", true);
  Descripcion = Campo(this, Locales, "DESLOCAL", true);
  Tipo = new ui::DbComboBox(this);
  Tipo->setObjectName(QStringLiteral("TIPO"));
  Tipo->setField(Locales, QStringLiteral("TIPO"));
  Tipo->setItems({{QStringLiteral("Aula"), QStringLiteral("1")},
                  {QString::fromUtf8("Laboratorios y aulas tecnológico-prácticas"),
                   QStringLiteral("2")},
                  {QStringLiteral("Instalaciones deportivas y patios"), QStringLiteral("3")},
                  {QStringLiteral("Locales especializados"), QStringLiteral("4")},
                  {QStringLiteral("Otros"), QStringLiteral("5")},
                  {QStringLiteral("Biblioteca"), QStringLiteral("6")}});
  Ancho = Campo(this, Locales, "ANCHO", false, QStringLiteral("##,##0.0"));
  Largo = Campo(this, Locales, "LARGO", false, QStringLiteral("##,##0.0"));
  Superficie = Campo(this, Locales, "SUPERFICIE", false, QStringLiteral("##,##0.00"));
  Puestos = Campo(this, Locales, "PUESTOS");
  Observaciones = Campo(this, Locales, "OBSERVACIO");

  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setDataset(Existencias);
  Rejilla->setColumns({
      {.field = QStringLiteral("CODARTICUL"), .title = QString::fromUtf8("Código"), .width = 6,
       .editor = ui::GridColumn::Editor::Lookup, .lookupDataset = Articulos,
       .lookupKeyField = QStringLiteral("CODIGO"),
       .lookupDisplayField = QStringLiteral("DESCRIPCIO")},
      {.field = QStringLiteral("ARTICULO"), .title = QString::fromUtf8("Descripción"),
       .width = 40, .readOnly = true},
      {.field = QStringLiteral("NUMARTICUL"), .title = QStringLiteral("Unid."), .width = 5},
      {.field = QStringLiteral("DEPART"), .title = QStringLiteral("Dpto."), .width = 6,
       .editor = ui::GridColumn::Editor::Lookup, .lookupDataset = Dptos,
       .lookupKeyField = QStringLiteral("CODIGO"), .lookupDisplayField = QStringLiteral("DPTO")},
  });
  NavegadorExistencias = navegador(Existencias, "NavegadorExistencias");

  auto boton = [this](const QString& texto, const char* nombre, const QString& pista = {}) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setToolTip(pista);
    return b;
  };
  BotonArticulos = boton(QString::fromUtf8("Artículos"), "BotonArticulos",
                         QString::fromUtf8("Crear, editar y borrar Artículos "));
  BotonTraspasos = boton(QStringLiteral("Traspasos"), "BotonTraspasos");
  BotonTrasladar = boton(QStringLiteral("Trasladar"), "BotonTrasladar",
                         QString::fromUtf8("Trasladar todos los artículos a otro Local"));
  BotonGuardar = boton(QStringLiteral("&Guardar"), "BotonGuardar");
  BotonCancelar = boton(QStringLiteral("&Cancelar"), "BotonCancelar");
  ui::connectGuarded(BotonArticulos, &QPushButton::clicked, this,
                     &TInventarioLocalesForm::ArticulosClick);
  ui::connectGuarded(BotonTraspasos, &QPushButton::clicked, this,
                     &TInventarioLocalesForm::TraspasosClick);
  ui::connectGuarded(BotonTrasladar, &QPushButton::clicked, this,
                     &TInventarioLocalesForm::TrasladarClick);
  ui::connectGuarded(BotonGuardar, &QPushButton::clicked, this,
                     &TInventarioLocalesForm::GuardarClick);
  ui::connectGuarded(BotonCancelar, &QPushButton::clicked, this,
                     &TInventarioLocalesForm::CancelarClick);
  // The articles form is another group's; without it in the program the button is not offered.
  BotonArticulos->setVisible(
      Principal.Formularios.hayFormulario(QStringLiteral("TInventarioArticulosForm")));

  auto* campos = new QFormLayout;
  campos->addRow(QString::fromUtf8("Código"), Codigo);
  campos->addRow(QString::fromUtf8("Descripción"), Descripcion);
  campos->addRow(QStringLiteral("Tipo de Local"), Tipo);
  campos->addRow(QStringLiteral("Ancho"), Ancho);
  campos->addRow(QStringLiteral("Largo"), Largo);
  campos->addRow(QStringLiteral("Superficie"), Superficie);
  campos->addRow(QStringLiteral("Puestos"), Puestos);
  campos->addRow(QStringLiteral("Observaciones"), Observaciones);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(NavegadorExistencias);
  abajo->addStretch();
  for (QPushButton* b :
       {BotonArticulos, BotonTraspasos, BotonTrasladar, BotonGuardar, BotonCancelar})
    abajo->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NavegadorLocales);
  layout->addLayout(campos);
  layout->addWidget(Rejilla, 1);
  layout->addLayout(abajo);
  resize(Rejilla->charsToPixels(90), 600);
}

TInventarioLocalesForm::~TInventarioLocalesForm() = default;

QString TInventarioLocalesForm::CodigoActual() const {
  return Locales->isEmpty() && !Locales->isEditing()
             ? QString()
             : Locales->field(kCodLocal)->asString().trimmed();
}

// A new code for a room already saved takes its stock rows with it; the user confirms first.
void TInventarioLocalesForm::ConfirmaCambioDeCodigo() {
  if (Locales->state() != data::DatasetState::Edit || codigoAlEditar_.isEmpty()) return;
  const QString nuevo = CodigoActual();
  if (nuevo == codigoAlEditar_) return;
  if (ui::messageBox(this, QString::fromUtf8("¿Está seguro de querer cambiar el código del Local?"),
                     QString::fromUtf8("¡ATENCIÓN!. Cambio de código"), ui::Icon::Warning,
                     ui::Button::Ok | ui::Button::Cancel) != ui::Button::Ok)
    throw data::ValidationError(QString::fromUtf8("Cambio de código anulado"));
  // The edit holds the room row's lock, so the row is saved with its old code and then the
  // library hands the new one to the stock rows and the room row together (afterPost).
  codigoNuevo_ = nuevo;
  Locales->field(kCodLocal)->setValue(codigoAlEditar_);
}

void TInventarioLocalesForm::AplicaCambioDeCodigo() {
  const QString nuevo = std::exchange(codigoNuevo_, QString());
  if (nuevo.isEmpty()) return;
  CambiaCodigoLocal(Principal, codigoAlEditar_, nuevo);
  Locales->refresh();
  Existencias->refresh();
}

// A room that holds units is deleted only when the user agrees to remove them from the inventory,
// which the library records as removals; an empty room goes with its (empty) rows.
void TInventarioLocalesForm::BorraExistencias() {
  const QString local = CodigoActual();
  const int unidades = ExistenciasDelLocal(Principal, local);
  if (unidades != 0 &&
      !ui::confirm(this, QString::fromUtf8("El local %1 contiene %2 unidades de artículos, que se "
                                           "darán de baja del inventario. ¿Desea borrarlo?")
                             .arg(local)
                             .arg(unidades)))
    throw data::ValidationError(QStringLiteral("Borrado anulado"));
  BorraLocal(Principal, local, unidades);
  Existencias->refresh();
}

void TInventarioLocalesForm::GuardarClick() {
  for (ui::DbEdit* e : {Codigo, Descripcion, Ancho, Largo, Superficie, Puestos, Observaciones})
    e->commit();
  Rejilla->commitEdit();
  if (Locales->isEditing()) Locales->post();
  if (Existencias->isEditing()) Existencias->post();
}

void TInventarioLocalesForm::CancelarClick() {
  if (Existencias->isEditing()) Existencias->cancel();
  if (Locales->isEditing()) Locales->cancel();
  reject();
}

void TInventarioLocalesForm::TrasladarClick() {
  // A read-only form changes no stock, whatever the dialog answers.
  if (!Locales->canModify()) return;
  GuardarClick();
  const QString local = CodigoActual();
  if (local.isEmpty()) return;
  TTrasladarArticulosForm f(Principal, this);
  f.exec();
  const QString destino = f.LocalDestino().trimmed();
  if (destino.isEmpty() || destino == local) return;
  TrasladaLocal(Principal, local, destino);
  Existencias->refresh();
}

void TInventarioLocalesForm::TraspasosClick() {
  GuardarClick();
  {
    TInventarioTraspasosForm f(Principal, this);
    f.ElegirOrigen(CodigoActual());
    f.exec();
  }
  Existencias->refresh();
}

void TInventarioLocalesForm::ArticulosClick() {
  GuardarClick();
  Principal.AbrirFormulario(QStringLiteral("TInventarioArticulosForm"), this);
  Articulos->refresh();
  Existencias->refresh();
}

}  // namespace tav::services
