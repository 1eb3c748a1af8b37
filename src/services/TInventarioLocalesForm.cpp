/*
 * Edits rooms as the master and the stock rows of the current room as the detail, with a picture
 * of the article under the cursor. Most of the care goes into the room's code, since the stock
 * rows are tied to it: beforeEdit remembers the old code, beforePost asks for confirmation and
 * sets the new one aside, and afterPost applies it to room and stock together. Deleting a room
 * passes through a similar check of its units. The handlers that print, reorder, transfer or open
 * other forms call GuardarClick first, so they start from posted rows. Printing copies the current
 * room and its stock into two scratch tables and then launches the report.
 */
#include "services/TInventarioLocalesForm.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <utility>

#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "core/PlainFolder.h"
#include "data/Errors.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/EntradasInventario.h"
#include "services/Inventario.h"
#include "services/TInventarioTraspasosForm.h"
#include "services/TTrasladarArticulosForm.h"
#include "services/VisorGrafico.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/LocateDialog.h"
#include "ui/MessageBox.h"
#include "ui/SearchDialog.h"

namespace tav::services {

using data::TableDataset;

namespace {

// The same name is the key field of LOCALES, the linking field of INVENTEX and the tag used to
// order both.
const QString kCodLocal = QStringLiteral("CODLOCAL");

// Creates an edit box bound to one field and named after it, so the object name always equals the
// field name. An empty mask leaves the box's own format untouched.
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

// The dataset handlers are set before any widget is bound, so each change made through the form
// passes through them. The picture box must exist before afterScroll is replaced, because
// RefrescaImagen uses it.
TInventarioLocalesForm::TInventarioLocalesForm(common::ContextoPrincipal& principal,
                                               QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(kFormularioLocales);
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
  // Stock rows find their room through this code, so a room cannot go without one.
  Locales->field(kCodLocal)->setRequired(true);
  // The room being edited is not "another room": re-typing its own code is accepted.
  Locales->field(kCodLocal)->addValidator([](data::Field& f) {
    if (f.dataset().valueStoredInOtherRow(kCodLocal, f.asString().trimmed(),
                                          data::CurrentRow::Skipped))
      throw data::ValidationError(QString::fromUtf8("YA EXISTE OTRO LOCAL CON IGUAL CÓDIGO"));
  });
  // Warns only while a saved room is being edited; a new room has no contents to transfer. Editing
  // A01, typing A02 warns and typing A01 again does not. The same comparison keeps this quiet when
  // ConfirmaCambioDeCodigo puts the old code back into the field.
  Locales->field(kCodLocal)->onChange = [this](data::Field& f) {
    if (f.dataset().state() == data::DatasetState::Edit &&
        f.asString().trimmed() != codigoAlEditar_)
      ui::showMessage(this, QString::fromUtf8("¡ATENCIÓN!: HA CAMBIADO EL CÓDIGO DEL LOCAL\r\n, "
                                              "Si continúa se transferirán los artículos "
                                              "contenidos al nuevo Local"));
  };
  // Taken before the user can change anything: the warning, the confirmation and the final change
  // all compare with or start from this value.
  Locales->beforeEdit = [this](TableDataset&) { codigoAlEditar_ = CodigoActual(); };
  // These two work as a pair: beforePost leaves the new code in codigoNuevo_ and afterPost
  // consumes it. Setting one without the other would lose the change of code or skip its
  // confirmation.
  Locales->beforePost = [this](TableDataset&) { ConfirmaCambioDeCodigo(); };
  Locales->afterPost = [this](TableDataset&) { AplicaCambioDeCodigo(); };
  // Runs before the room's row goes, while its code can still be read; an exception here stops the
  // deletion.
  Locales->beforeDelete = [this](TableDataset&) { BorraExistencias(); };

  Existencias = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                     QStringLiteral("INVENTEX"), kCodLocal);
  Existencias->setObjectName(QStringLiteral("InventexTable"));
  Existencias->setMaster(Locales, {kCodLocal}, {kCodLocal});
  // Units corrected by hand are written under the inventory's lock, never amid a movement.
  CorreccionesBajoBloqueo(Principal, *Existencias);
  // The grid shows no room column, so the code of the current room is written at each post and an
  // inserted row lands in the room on screen.
  Existencias->beforePost = [this](TableDataset& t) {
    t.field(kCodLocal)->setValue(CodigoActual());
  };
  // The description is looked up from the article's code, which is why its grid column is
  // read-only.
  Existencias->addLookupField(QStringLiteral("ARTICULO"), QStringLiteral("CODARTICUL"), Articulos,
                              QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCIO"), 50);

  // Both navigators share these buttons and the confirmation before deleting; the one for rooms
  // then adds paging and refresh.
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
  // Combined with the buttons already set, so the common ones are kept.
  NavegadorLocales->setButtons(NavegadorLocales->buttons() | ui::NavButton::BackPage |
                               ui::NavButton::ForwardPage | ui::NavButton::Refresh);
  NavegadorLocales->setPageSize(10);
  Codigo = Campo(this, Locales, "CODLOCAL", true);
  Descripcion = Campo(this, Locales, "DESLOCAL", true);
  Tipo = new ui::DbComboBox(this);
  Tipo->setObjectName(QStringLiteral("TIPO"));
  Tipo->setField(Locales, QStringLiteral("TIPO"));
  // Each pair is the text shown and the value stored. The stored digits 1 to 6 also choose the
  // text of kTipos in ImprimirClick, so a new type has to be added in both places and in the same
  // order.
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
  // The room is fixed by the master, so the grid offers the department instead, chosen from Dptos
  // by code.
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

  // Two searches over the same rooms: this one goes by code and SpeedButton1 by description, each
  // labelled with the field it uses.
  BotonBuscar = ui::namedButton(this, QString::fromUtf8("Código"), "BotonBuscar", QStringLiteral("Buscar un Local"));
  SpeedButton1 =
      ui::namedButton(this, QString::fromUtf8("Descripción"), "SpeedButton1", QStringLiteral("Buscar un Local"));
  BotonOrdenTNCG = ui::namedButton(this, QStringLiteral("Orden: descripción"), "BotonOrdenTNCG",
                         QString::fromUtf8("Ordenar los Locales por la Descripción del mismo"));
  BotonOrdenClave = ui::namedButton(this, QString::fromUtf8("Orden: código"), "BotonOrdenClave",
                          QString::fromUtf8("Ordenar los Locales por su código"));
  BotonCerrar = ui::namedButton(this, QStringLiteral("Cerrar"), "BotonCerrar",
                      QString::fromUtf8("Volver al Menú Principal"));
  // Handlers that save can throw, for example when the user declines a change of code, and Qt does
  // not allow exceptions to leave a slot; hence the guarded connections.
  ui::connectGuarded(BotonBuscar, &QPushButton::clicked, this,
                     &TInventarioLocalesForm::BuscarCodigoClick);
  ui::connectGuarded(SpeedButton1, &QPushButton::clicked, this,
                     &TInventarioLocalesForm::BuscarDescripcionClick);
  ui::connectGuarded(BotonOrdenTNCG, &QPushButton::clicked, this,
                     &TInventarioLocalesForm::OrdenDescripcionClick);
  ui::connectGuarded(BotonOrdenClave, &QPushButton::clicked, this,
                     &TInventarioLocalesForm::OrdenCodigoClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::reject);
  BotonImprimir = ui::namedButton(this, QStringLiteral("Imprimir"), "SpeedButton2",
                        QStringLiteral("Imprimir detalles sobre el Local activo"));
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TInventarioLocalesForm::ImprimirClick);
  BotonArticulos = ui::namedButton(this, QString::fromUtf8("Artículos"), "BotonArticulos",
                         QString::fromUtf8("Crear, editar y borrar Artículos "));
  BotonTraspasos = ui::namedButton(this, QStringLiteral("Traspasos"), "BotonTraspasos");
  BotonTrasladar = ui::namedButton(this, QStringLiteral("Trasladar"), "BotonTrasladar",
                         QString::fromUtf8("Trasladar todos los artículos a otro Local"));
  // Moving the whole room writes the stock: not offered on a read-only form.
  ui::setWritesData(BotonTrasladar);
  BotonGuardar = ui::namedButton(this, QStringLiteral("&Guardar"), "BotonGuardar");
  BotonCancelar = ui::namedButton(this, QStringLiteral("&Cancelar"), "BotonCancelar");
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
  OcultaSiYaAbierto(BotonArticulos, kFormularioArticulos);
  // The buttons that open the forms of other menu entries follow those entries' rights.
  common::BotonDeEntrada(BotonArticulos, Principal, kEntradaArticulos);
  // TraspasosClick asks for the level of this same entry, so the button and the form it opens obey
  // one right.
  common::BotonDeEntrada(BotonTraspasos, Principal, kEntradaTraspasosLocales);

  auto* campos = new QFormLayout;
  campos->addRow(QString::fromUtf8("Código"), Codigo);
  campos->addRow(QString::fromUtf8("Descripción"), Descripcion);
  campos->addRow(QStringLiteral("Tipo de Local"), Tipo);
  campos->addRow(QStringLiteral("Ancho"), Ancho);
  campos->addRow(QStringLiteral("Largo"), Largo);
  campos->addRow(QStringLiteral("Superficie"), Superficie);
  campos->addRow(QStringLiteral("Puestos"), Puestos);
  campos->addRow(QStringLiteral("Observaciones"), Observaciones);
  Visor = new VisorGrafico(this);
  Visor->setObjectName(QStringLiteral("Visor"));
  // The handler already installed is copied into the lambda before being replaced, and it runs
  // first, so whatever depended on it still works. The picture is refreshed under a guard because
  // rows also move outside button clicks, where an exception would reach whatever code moved the
  // cursor.
  Existencias->afterScroll = [this, previo = Existencias->afterScroll](TableDataset& t) {
    if (previo) previo(t);
    ui::guarded(this, [this] { RefrescaImagen(); });
  };
  auto* existencias = new QHBoxLayout;
  // Only the grid has a stretch, so it takes the extra width and the picture box does not compete
  // for it.
  existencias->addWidget(Rejilla, 1);
  existencias->addWidget(Visor);
  auto* abajo = new QHBoxLayout;
  abajo->addWidget(NavegadorExistencias);
  abajo->addStretch();
  for (QPushButton* b :
       {BotonArticulos, BotonTraspasos, BotonTrasladar, BotonGuardar, BotonCancelar})
    abajo->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  auto* arriba = new QHBoxLayout;
  for (QPushButton* b : {BotonBuscar, SpeedButton1, BotonOrdenTNCG, BotonOrdenClave})
    arriba->addWidget(b);
  arriba->addWidget(NavegadorLocales);
  arriba->addStretch();
  arriba->addWidget(BotonImprimir);
  arriba->addWidget(BotonCerrar);
  layout->addLayout(arriba);
  layout->addLayout(campos);
  layout->addLayout(existencias, 1);
  layout->addLayout(abajo);
  resize(Rejilla->charsToPixels(90), 600);
}

TInventarioLocalesForm::~TInventarioLocalesForm() = default;

void TInventarioLocalesForm::BuscarCodigoClick() {
  auto* dialogo = new ui::LocateDialog(Locales, this);
  dialogo->setWindowTitle(QStringLiteral("Bucar Locales"));
  dialogo->setSearch(kCodLocal, QString());
  // Pressing Enter in the dialog then triggers this button, so the user can go from match to match
  // without the mouse.
  dialogo->nextButton()->setDefault(true);
  ui::execAndDelete(dialogo);
}

// Upper case is set because the description box of this form also enters its text in upper case.
void TInventarioLocalesForm::BuscarDescripcionClick() {
  auto* dialogo = new ui::SearchDialog(Locales, this, QStringLiteral("DESLOCAL"));
  dialogo->setWindowTitle(QStringLiteral("Buscar Local"));
  dialogo->setUpperCase(true);
  ui::execAndDelete(dialogo);
}

// A blank code returns false without searching, so the current room stays as it was; otherwise the
// result tells whether the room was found.
bool TInventarioLocalesForm::IrAlLocal(const QString& codigo) {
  return !codigo.trimmed().isEmpty() && Locales->locate(kCodLocal, codigo.trimmed());
}

// The pending edit is posted before the order changes; if the post throws, the order stays as it
// was.
void TInventarioLocalesForm::OrdenDescripcionClick() {
  GuardarClick();
  Locales->setTagName(QStringLiteral("DESLOCAL"));
}

// Same sequence as for the description order, with the code as the tag.
void TInventarioLocalesForm::OrdenCodigoClick() {
  GuardarClick();
  Locales->setTagName(kCodLocal);
}

// Goes from the stock row to its article code, from there to the article's IMAGEN, and then to a
// file of that name in the photographs' folder. A break at any step (no stock row, unknown
// article, blank name, no folder, no such file) ends with the box hidden.
void TInventarioLocalesForm::RefrescaImagen() {
  // The picture box keeps its size whatever row is shown, so the grid beside it does not jump.
  const QString codigo =
      Existencias->isEmpty() ? QString()
                             : Existencias->field(QStringLiteral("CODARTICUL"))->asString().trimmed();
  // Stays empty when the article is not found, and an empty name also avoids opening the folder.
  // findKey searches by CODIGO, the order in which Articulos was opened.
  QString nombre;
  if (!codigo.isEmpty() && Articulos->findKey(codigo))
    nombre = Articulos->field(QStringLiteral("IMAGEN"))->asString().trimmed();
  // Read through the photographs' folder opened now, never through what is planted at its name;
  // only a file of that folder is shown (a stored name may be anything old data held).
  const std::optional<core::HeldFolder> fotos =
      nombre.isEmpty() ? std::nullopt : Principal.CarpetaFotosSiHay();
  // The name must equal an entry exactly, upper and lower case included, and that entry must be a
  // file; a folder with the same name does not count.
  bool hay = false;
  if (fotos)
    for (const core::HeldFolder::Entry& e : fotos->entries())
      hay = hay || (e.name == nombre && e.kind == core::HeldFolder::Kind::File);
  // hay can be true only when fotos holds a folder, so the dereference needs no test of its own.
  if (hay)
    Visor->MuestraGrafico(*fotos, nombre);
  else
    Visor->Oculta();
}

// The second test matters for the first room of an empty table: while it is being inserted there
// may be no saved row yet, but the code already typed must be returned. With neither a row nor an
// edit the result is empty.
QString TInventarioLocalesForm::CodigoActual() const {
  return Locales->isEmpty() && !Locales->isEditing()
             ? QString()
             : Locales->field(kCodLocal)->asString().trimmed();
}

// A new code for a room already saved takes its stock rows with it; the user confirms first.
void TInventarioLocalesForm::ConfirmaCambioDeCodigo() {
  // Inserted rooms leave here, since no stock can hang from a code that was not saved. A room
  // whose old code was blank leaves too, as there is nothing to search the stock rows by.
  if (Locales->state() != data::DatasetState::Edit || codigoAlEditar_.isEmpty()) return;
  const QString nuevo = CodigoActual();
  // Both sides are trimmed, so added spaces do not count as a new code and edits to other fields
  // raise no question.
  if (nuevo == codigoAlEditar_) return;
  // Any answer other than Ok throws, which prevents the post.
  if (ui::messageBox(this, QString::fromUtf8("¿Está seguro de querer cambiar el código del Local?"),
                     QString::fromUtf8("¡ATENCIÓN!. Cambio de código"), ui::Icon::Warning,
                     ui::Button::Ok | ui::Button::Cancel) != ui::Button::Ok)
    throw data::ValidationError(QString::fromUtf8("Cambio de código anulado"));
  // The edit holds the room row's lock, so the row is saved with its old code and then the
  // library hands the new one to the stock rows and the room row together (afterPost).
  codigoNuevo_ = nuevo;
  // Changing A01 to B02, the row is posted as A01 while codigoNuevo_ holds B02; afterPost then
  // asks the library to go from A01 to B02.
  Locales->field(kCodLocal)->setValue(codigoAlEditar_);
}

// Runs after every post of a room but acts only when ConfirmaCambioDeCodigo left a code. The
// pending code is emptied as it is read, so even if the change throws, a later post does not
// repeat it.
void TInventarioLocalesForm::AplicaCambioDeCodigo() {
  const QString nuevo = std::exchange(codigoNuevo_, QString());
  if (nuevo.isEmpty()) return;
  CambiaCodigoLocal(Principal, codigoAlEditar_, nuevo);
  // The rooms are read again first because the stock rows are selected by the current room's code,
  // which has just changed in the table.
  Locales->refresh();
  Existencias->refresh();
}

// A room that holds units is deleted only when the user agrees to remove them from the inventory,
// which the library records as removals; an empty room goes with its (empty) rows.
void TInventarioLocalesForm::BorraExistencias() {
  // The code is kept in a local variable so that the count, the question and the deletion all
  // speak of the same room.
  const QString local = CodigoActual();
  const int unidades = ExistenciasDelLocal(Principal, local);
  // The count is tested first, so a room with 0 units is deleted without this question. Declining
  // throws, and neither the stock nor the room is touched.
  if (unidades != 0 &&
      !ui::confirm(this,
                   QString::fromUtf8("El local %1 contiene %2 unidades de artículos, que se "
                                     "darán de baja del inventario. ¿Desea borrarlo?")
                       .arg(local)
                       .arg(unidades),
                   {}, ui::Button::No))
    throw data::ValidationError(QStringLiteral("Borrado anulado"));
  // Receives the count shown to the user along with the code, so the library knows how many units
  // the agreement covered.
  BorraLocal(Principal, local, unidades);
  Existencias->refresh();
}

// The boxes and the open cell are committed before the states are tested, so text still being
// typed is saved as well. The room is posted before the stock row because that row takes its code
// from the room: a new room must exist, and a changed code must be applied, before stock is
// written under it.
void TInventarioLocalesForm::GuardarClick() {
  for (ui::DbEdit* e : {Codigo, Descripcion, Ancho, Largo, Superficie, Puestos, Observaciones})
    e->commit();
  Rejilla->commitEdit();
  if (Locales->isEditing()) Locales->post();
  if (Existencias->isEditing()) Existencias->post();
}

// Undoes the detail before the master, so the stock edit is dropped while its room is still the
// current one, and then closes the dialog.
void TInventarioLocalesForm::CancelarClick() {
  if (Existencias->isEditing()) Existencias->cancel();
  if (Locales->isEditing()) Locales->cancel();
  reject();
}

void TInventarioLocalesForm::TrasladarClick() {
  // A read-only form changes no stock, whatever the dialog answers.
  if (!Locales->canModify()) return;
  // Posted first so that units just corrected are part of the transfer; with no current room there
  // is nothing to move.
  GuardarClick();
  const QString local = CodigoActual();
  if (local.isEmpty()) return;
  // The choice is read from the dialog after it closes, so the object must outlive exec. An empty
  // destination means none was chosen, and the room itself as destination would move nothing, so
  // both leave the stock alone.
  TTrasladarArticulosForm f(Principal, this);
  f.exec();
  const QString destino = f.LocalDestino().trimmed();
  if (destino.isEmpty() || destino == local) return;
  // The number returned decides the message: 0 means the room was already empty, and anything else
  // is reported as the units moved.
  const int unidades = TrasladaLocal(Principal, local, destino);
  Existencias->refresh();
  ui::information(this, unidades == 0
                            ? QStringLiteral("El local %1 no tenía artículos que trasladar.").arg(local)
                            : QStringLiteral("Trasladadas %1 del local %2 al local %3.")
                                  .arg(TextoUnidades(unidades), local, destino));
}

// The transfers form receives its access level and the current room as origin before it runs. The
// block ends its life before the stock is read again, so the grid shows what the transfers left.
void TInventarioLocalesForm::TraspasosClick() {
  GuardarClick();
  {
    const int nivel = common::NivelParaAbrir(Principal, kEntradaTraspasosLocales, this);
    TInventarioTraspasosForm f(Principal, this);
    common::SoloLectura(nivel, &f);
    f.ElegirOrigen(CodigoActual());
    f.exec();
  }
  Existencias->refresh();
}

// Fills TempLoc0 with the room and TempLoc1 with one line per stock row, joined by CODLOCAL, and
// launches the report once both are written. Nothing here clears old rows, so each printing
// depends on creating the two tables anew.
void TInventarioLocalesForm::ImprimirClick() {
  GuardarClick();
  using dbf::FieldDef;
  // A width of 12 with 2 decimals, shared by the measurements and the value so that they all print
  // with the same precision.
  auto real = [](const char* campo) {
    return FieldDef{QString::fromLatin1(campo), dbf::FieldType::Float, 12, 2};
  };
  // TIPO is 50 wide because it holds the full text and not the stored digit; the longest entry of
  // kTipos has 45 characters.
  data::createScratchTable(
      Principal.Bases, data::kTavTerminal, QStringLiteral("TempLoc0"),
      {FieldDef::C(kCodLocal, 4), FieldDef::C(QStringLiteral("DESLOCAL"), 50),
       FieldDef::C(QStringLiteral("TIPO"), 50), real("ANCHO"), real("LARGO"), real("SUPERFICIE"),
       FieldDef::N(QStringLiteral("PUESTOS"), 6), FieldDef::C(QStringLiteral("OBSERVACIO"), 75)},
      {dbf::TagDef::on("CODLOCAL")});
  // Each line carries the article's details as plain text, so the families and subfamilies are
  // already resolved when the report starts.
  data::createScratchTable(
      Principal.Bases, data::kTavTerminal, QStringLiteral("TempLoc1"),
      {FieldDef::C(kCodLocal, 4), FieldDef::C(QStringLiteral("CODARTICUL"), 5),
       FieldDef::N(QStringLiteral("NUMARTICUL"), 6), FieldDef::C(QStringLiteral("DESCRIPCIO"), 50),
       FieldDef::C(QStringLiteral("PROVEEDOR"), 50), FieldDef::C(QStringLiteral("OBSERVACIO"), 60),
       real("VALOR"), FieldDef::B(QStringLiteral("FOTO")), FieldDef::C(QStringLiteral("MARCA"), 20),
       FieldDef::C(QStringLiteral("MODELO"), 20), FieldDef::C(QStringLiteral("NUM_SERIE"), 20),
       FieldDef::C(QStringLiteral("FAMILIA"), 30), FieldDef::C(QStringLiteral("SUBFAMILIA"), 20)},
      {dbf::TagDef::on("CODLOCAL"), dbf::TagDef::on("CODARTICUL")});
  // With no rooms the table is still created but stays empty, and no blank room is printed.
  if (!Locales->isEmpty()) {
    // The position in this list is the stored type minus one, so the order must follow the
    // numbers.
    static const QStringList kTipos = {
        QStringLiteral("1. AULA"),
        QString::fromUtf8("2. LABORATORIOS Y AULAS TECNOLÓGICO-PRÁCTICAS"),
        QStringLiteral("3. INSTALACIONES DEPORTIVAS Y PATIOS"),
        QStringLiteral("4. LOCALES ESPECIALIZADOS"), QStringLiteral("5. OTROS"),
        QStringLiteral("6. BIBLIOTECA")};
    auto sala = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempLoc0"), {},
                                data::Access::Writable);
    sala->append();
    for (const char* c : {"CODLOCAL", "DESLOCAL", "ANCHO", "LARGO", "SUPERFICIE", "PUESTOS",
                          "OBSERVACIO"})
      sala->field(QString::fromLatin1(c))->setValue(Locales->field(QString::fromLatin1(c))->value());
    bool esNumero = false;
    const int tipo = data::text(*Locales, QStringLiteral("TIPO")).trimmed().toInt(&esNumero);
    // A stored 2 takes kTipos[1], the laboratories. A blank, a text or a number outside 1 to 6
    // leaves TIPO unset and never reaches the index.
    if (esNumero && tipo >= 1 && tipo <= kTipos.size())
      sala->field(QStringLiteral("TIPO"))->setValue(kTipos[tipo - 1]);
    sala->post();
  }
  auto lineas = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TempLoc1"), {},
                                data::Access::Writable);
  auto familias = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ART_FAM"),
                                  QStringLiteral("FAMILIA"));
  auto subfamilias = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ART_SFAM"),
                                     QStringLiteral("SUBFAMILIA"));
  // Only the current room's rows are visited, because the master link limits Existencias to them.
  // Returning true at the end keeps the loop going.
  Existencias->forEachRow([&] {
    lineas->append();
    for (const char* c : {"CODLOCAL", "CODARTICUL", "NUMARTICUL"})
      lineas->field(QString::fromLatin1(c))
          ->setValue(Existencias->field(QString::fromLatin1(c))->value());
    const QString articulo = data::text(*Existencias, QStringLiteral("CODARTICUL")).trimmed();
    // A stock row whose article is no longer in the catalogue is still printed, with its code and
    // units but without the details.
    if (Articulos->findSavedRow({QStringLiteral("CODIGO")}, {articulo}) != 0) {
      for (const char* c : {"DESCRIPCIO", "PROVEEDOR", "OBSERVACIO", "VALOR", "MARCA", "MODELO",
                            "NUM_SERIE"})
        lineas->field(QString::fromLatin1(c))
            ->setValue(Articulos->lookup(QStringLiteral("CODIGO"), articulo,
                                         QString::fromLatin1(c)));
      // The article stores only codes; the names come from ART_FAM and ART_SFAM. They are cut to
      // 30 and 20 characters, the widths given to FAMILIA and SUBFAMILIA when TempLoc1 was
      // created, so a wider column needs both numbers changed.
      const QVariant familia =
          Articulos->lookup(QStringLiteral("CODIGO"), articulo, QStringLiteral("FAMILIA"));
      const QVariant subfamilia =
          Articulos->lookup(QStringLiteral("CODIGO"), articulo, QStringLiteral("SUBFAMILIA"));
      lineas->field(QStringLiteral("FAMILIA"))
          ->setValue(familias->lookup(QStringLiteral("FAMILIA"), familia,
                                      QStringLiteral("DESCRIPCIO"))
                         .toString()
                         .left(30));
      // The subfamily is looked up by its own code alone, as the catalogue keys it.
      lineas->field(QStringLiteral("SUBFAMILIA"))
          ->setValue(subfamilias->lookup(QStringLiteral("SUBFAMILIA"), subfamilia,
                                         QStringLiteral("DESCRIPCIO"))
                         .toString()
                         .left(20));
    }
    // Each line is posted before the next append, and whether or not the article was found.
    lineas->post();
    return true;
  });
  Principal.Servicios().LanzarInforme(QStringLiteral("UnLocal.TLI"));
}

// The access level is worked out before the form opens. Afterwards the catalogue is read again
// ahead of the stock rows, whose descriptions are looked up in it.
void TInventarioLocalesForm::ArticulosClick() {
  GuardarClick();
  Principal.AbrirFormulario(QStringLiteral("TInventarioArticulosForm"), this,
                            common::NivelParaAbrir(Principal, kEntradaArticulos, this));
  Articulos->refresh();
  Existencias->refresh();
}

}  // namespace tav::services
