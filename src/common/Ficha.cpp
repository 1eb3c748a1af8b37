/*
 * Shared building blocks for record forms: tab pages, the photograph box, linked tables, tool
 * buttons, navigators, grids, and saving or deleting rows. Widgets are created under the parent
 * the caller passes, and button actions are connected through connectGuarded with the form.
 * Photographs are optional: when they cannot be used their table is null, and the functions that
 * receive it cope with that. Deleting takes two steps, choosing the row to land on first and then
 * deleting and repositioning.
 */
#include "common/Ficha.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QObject>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/TableDataset.h"
#include "ui/DbGrid.h"
#include "ui/DbImage.h"
#include "ui/DbLink.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::common {

// Each page is created only when its turn comes, in list order, so a later factory can rely on
// what an earlier one has set up.
QTabWidget* CrearPaginas(QWidget* form,
                         const QList<QPair<QString, std::function<QWidget*()>>>& paginas) {
  auto* tabs = new QTabWidget(form);
  tabs->setObjectName(QStringLiteral("Paginas"));
  for (const auto& [titulo, crear] : paginas) tabs->addTab(crear(), titulo);
  return tabs;
}

void SinFotos(std::initializer_list<QWidget*> botones) {
  for (QWidget* b : botones) {
    b->setEnabled(false);
    b->setToolTip(QStringLiteral(
        "No se pueden usar las fotos: en lugar de su carpeta hay otra cosa (se dijo al entrar)."));
  }
}

// The form is the context of both connections, so ajustar is no longer called once the form is
// destroyed. Nothing is called at connection time; a caller that needs the first adjustment must
// make it itself.
void VigilarFoto(QObject* form, data::TableDataset* fotos, const std::function<void()>& ajustar) {
  if (!fotos) return;
  QObject::connect(fotos, &data::TableDataset::scrolled, form, ajustar);
  QObject::connect(fotos, &data::TableDataset::dataChanged, form, ajustar);
}

// True only when the photograph has been posted. The file and the key are both obtained before the
// table is touched, so giving up at either point leaves it as it was.
bool PonerFoto(ContextoPrincipal& principal, QWidget* form, data::TableDataset* tabla,
               ui::DbImage* imagen, const QString& campoClave,
               const std::function<std::optional<QString>()>& clave) {
  if (!tabla) {
    (void)principal.CarpetaFotos();  // throws why, when they still cannot be used
    return false;
  }
  data::TableDataset& fotos = *tabla;
  const QString fichero =
      principal.Servicios().ElegirFichero(form, QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
  if (fichero.isEmpty()) return false;
  const std::optional<QString> valor = clave();
  if (!valor) return false;
  // With no photograph row in view, one is added and given its key. An existing row keeps its key,
  // and one already being edited is not put into edit again.
  if (fotos.isEmpty()) {
    fotos.append();
    fotos.field(campoClave)->setValue(*valor);
  } else if (!fotos.isEditing()) {
    fotos.edit();
  }
  // A file that cannot be loaded must not leave a row with a key and no picture, so the pending
  // change is cancelled instead of posted.
  if (!imagen->loadFromFile(fichero)) {
    fotos.cancel();
    return false;
  }
  fotos.post();
  return true;
}

// The row itself stays and only its picture is cleared, so a later PonerFoto finds the row and
// edits it instead of adding another.
bool QuitarFoto(data::TableDataset* fotos, ui::DbImage* imagen) {
  if (!fotos || fotos->isEmpty()) return false;
  if (!fotos->isEditing()) fotos->edit();
  imagen->clearPicture();
  fotos->post();
  return true;
}

// The box takes columns 1 and 2 of the grid, leaving column 0 to the caller's lines. It spans rows
// 0 to filas - 1, so filas must be at least 1.
CajaFoto CrearCajaFoto(QWidget* form, QWidget* cabecera, QGridLayout* g, int filas,
                       data::TableDataset* fotos, const QString& nombreImagen,
                       std::function<void()> poner, std::function<void()> quitar) {
  CajaFoto caja;
  caja.Panel = new QFrame(cabecera);
  caja.Panel->setObjectName(QStringLiteral("PanelFoto"));
  caja.Panel->setFrameShape(QFrame::Box);
  caja.Panel->setFixedSize(81, 116);
  caja.Imagen = new ui::DbImage(caja.Panel);
  caja.Imagen->setObjectName(nombreImagen);
  if (fotos) caja.Imagen->setField(fotos, QStringLiteral("FOTO"));
  caja.Poner = ui::speedButton(cabecera, QStyle::SP_DialogOpenButton,
                               QStringLiteral("Incorporar Foto en la Ficha"),
                               QStringLiteral("BotonPonFoto"));
  caja.Quitar = ui::speedButton(cabecera, QStyle::SP_DialogDiscardButton,
                                QStringLiteral("Eliminar Foto de la Ficha"),
                                QStringLiteral("BotonQuitaFoto"));
  for (QToolButton* b : {caja.Poner, caja.Quitar}) ui::setWritesData(b);
  // Without a table the image is bound to no field and both buttons are disabled, though the box
  // keeps its place in the layout.
  if (!fotos) SinFotos({caja.Poner, caja.Quitar});
  ui::connectGuarded(caja.Poner, &QToolButton::clicked, form, std::move(poner));
  ui::connectGuarded(caja.Quitar, &QToolButton::clicked, form, std::move(quitar));
  auto* botones = new QVBoxLayout;
  botones->addWidget(caja.Poner);
  botones->addWidget(caja.Quitar);
  botones->addStretch();
  g->addWidget(caja.Panel, 0, 1, filas, 1);
  g->addLayout(botones, 0, 2, filas, 1);
  g->setColumnStretch(0, 1);
  g->setRowStretch(filas - 1, 1);  // the lines stay together beside the taller photograph
  return caja;
}

QLineEdit* CrearCajaEdad(QWidget* padre) {
  auto* edad = new QLineEdit(padre);
  edad->setObjectName(QStringLiteral("EdadEdit"));
  edad->setReadOnly(true);
  edad->setMaximumWidth(ui::widthForChars(edad, 10, 20));
  return edad;
}

const ui::ChoiceList& Sexos() {
  static const ui::ChoiceList sexos = {{QStringLiteral("Hombre"), QStringLiteral("H")},
                                       {QStringLiteral("Mujer"), QStringLiteral("M")}};
  return sexos;
}

const ui::ChoiceList& TiposVivienda() {
  // Built once, on the first call, so the returned reference stays valid. Both halves of each pair
  // are the same word, unlike Sexos, whose second half is a single letter.
  static const ui::ChoiceList tipos = [] {
    ui::ChoiceList t;
    for (const char* v : {"Escalera", "Bloque", "Chalet", "Portal", "Edificio", "Fase"})
      t << qMakePair(QString::fromLatin1(v), QString::fromLatin1(v));
    return t;
  }();
  return tipos;
}

data::TableDataset* TablasFicha::abre(const QString& base, const char* tabla, const char* tag,
                                      bool lectura) const {
  return data::TableDataset::openOn(&principal_.Bases, form_, base, QLatin1String(tabla),
                                    QLatin1String(tag), {.readOnly = lectura});
}

data::TableDataset* TablasFicha::abreFotos(const char* tabla, const char* tag, bool lectura) const {
  // The null result can go straight to enlaza, VigilarFoto, PonerFoto, QuitarFoto and
  // CrearCajaFoto, which all accept it.
  if (!principal_.FotosUtilizables()) return nullptr;
  return abre(data::kTavFotos, tabla, tag, lectura);
}

void TablasFicha::enlaza(data::TableDataset* maestra, const QString& clave,
                         std::initializer_list<data::TableDataset*> detalles) {
  // The linking field must have the same name in the master and in every detail, since one list
  // serves for both sides.
  const QStringList campos{clave};
  for (data::TableDataset* detalle : detalles)
    if (detalle) detalle->setMaster(maestra, campos, campos);
}

// layout_ is built on barra_, so the class must declare barra_ first: members are initialised in
// declaration order, whatever this list says.
BarraFicha::BarraFicha(QWidget* form)
    : form_(form), barra_(new QWidget(form)), layout_(new QHBoxLayout(barra_)) {
  layout_->setContentsMargins(0, 0, 0, 0);
}

QToolButton* BarraFicha::rapido(QStyle::StandardPixmap icono, const QString& hint,
                                const char* nombre, std::function<void()> accion) {
  auto* b = ui::speedButton(barra_, icono, hint, QLatin1String(nombre));
  ui::connectGuarded(b, &QToolButton::clicked, form_, std::move(accion));
  layout_->addWidget(b);
  return b;
}

ui::DbNavigator* CrearNavegador(QWidget* padre, const char* nombre, data::TableDataset* ds,
                                ui::NavButtons botones) {
  auto* n = new ui::DbNavigator(padre);
  n->setObjectName(QLatin1String(nombre));
  n->setButtons(botones);
  n->setDataset(ds);
  return n;
}

void SustituirBoton(QWidget* form, ui::DbNavigator* navegador, ui::NavButton boton,
                    std::function<void()> accion) {
  QToolButton* b = navegador->button(boton);
  if (!b) return;
  // The null slot removes every connection from this signal to the navigator. Left in place, the
  // navigator's own action would run as well as accion.
  QObject::disconnect(b, &QToolButton::clicked, navegador, nullptr);
  ui::connectGuarded(b, &QToolButton::clicked, form, std::move(accion));
}

QHBoxLayout* LineaNavegador(ui::DbNavigator* navegador) {
  auto* linea = new QHBoxLayout;
  linea->addWidget(navegador);
  linea->addStretch();
  return linea;
}

ui::DbGrid* CrearRejilla(QWidget* pagina, const char* nombre, data::TableDataset* ds) {
  auto* rejilla = new ui::DbGrid(pagina);
  rejilla->setObjectName(QLatin1String(nombre));
  rejilla->setDataset(ds);
  return rejilla;
}

void GuardarSiEdita(data::TableDataset* ds) {
  if (!ds) return;
  // Comes before the test, so that isEditing is asked about the state commitEdits leaves.
  ui::commitEdits(ds);
  if (ds->isEditing()) ds->post();
}

// Must be called before the row is deleted. In rows 5, 7, 9, deleting 7 gives 9 and deleting 9
// falls back to 7. This relies on recnoAt giving 0 past either end, which also makes 0 the answer
// for a single row.
std::uint32_t FilaTrasBorrar(const data::TableDataset& ds) {
  const int fila = ds.currentRow();
  if (fila < 0) return 0;
  if (const std::uint32_t siguiente = ds.recnoAt(fila + 1)) return siguiente;
  return ds.recnoAt(fila - 1);
}

void BorrarYRecolocar(data::TableDataset& ds, std::uint32_t siguiente,
                      std::initializer_list<data::TableDataset*> detalles,
                      const std::function<void()>& borrar, const std::function<void()>& despues) {
  // The order matters: the master is reread and positioned before the details are refreshed, so
  // they are read for the row it landed on. A siguiente of 0, or one that can no longer be found,
  // leads to the first row.
  auto recolocar = [&] {
    ds.refresh();
    if (siguiente == 0 || !ds.gotoBookmark(siguiente)) ds.first();
    for (data::TableDataset* detalle : detalles)
      if (detalle) detalle->refresh();
    if (despues) despues();
  };
  try {
    borrar();
  } catch (...) {
    // A failed deletion may have removed some rows already, so the tables are reread here too
    // before the same error goes on to the caller.
    recolocar();
    throw;
  }
  recolocar();
}

}  // namespace tav::common
