#pragma once
// What the record forms (the pupil's, the teacher's) open with alike: the tabbed pages, and the
// photograph, a row of a photo table keyed like the record, shown in a picture box whose panel
// is fitted to it, with the buttons that put a picture from a file and blank it. Each record says
// which pages it has, how it reaches its key and how it asks before blanking. Also the pieces
// both lay out alike: their tables, bars, navigators, grids, the age box, the lists of sexes and
// dwellings, saving a table being edited, and moving on after a deletion.
#include <QList>
#include <QPair>
#include <QString>
#include <QStyle>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

#include "ui/DbChoice.h"
#include "ui/DbNavigator.h"

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QObject;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbImage;
}  // namespace tav::ui

namespace tav::common {

class ContextoPrincipal;

// The record's pages ("Paginas"), each a caption and the builder of its page, built in the
// order given once the tabs exist.
QTabWidget* CrearPaginas(QWidget* form,
                         const QList<QPair<QString, std::function<QWidget*()>>>& paginas);

// The photo tables of a record are null while the photographs cannot be used
// (ContextoPrincipal::FotosUtilizables, said at the start): the record works without them, its
// photograph shown empty and its two photo buttons disabled.

// The photo buttons of a record disabled, saying why, while the photographs cannot be used.
void SinFotos(std::initializer_list<QWidget*> botones);

// Refits the picture (`ajustar`) whenever the photo table moves or a value of it changes.
void VigilarFoto(QObject* form, data::TableDataset* fotos, const std::function<void()>& ajustar);

// "Poner foto": the user chooses a bitmap; then `clave` gives the record's key (it may save the
// record first), nothing when there is no record. The picture goes into the record's row of
// `fotos`, appended with the key in `campoClave` when the record has none. True when a picture
// was stored; a file that is no picture leaves the row as it was. Without `fotos`, throws why the
// photographs cannot be used.
bool PonerFoto(ContextoPrincipal& principal, QWidget* form, data::TableDataset* fotos,
               ui::DbImage* imagen, const QString& campoClave,
               const std::function<std::optional<QString>()>& clave);

// "Quitar foto", once the user agreed: the row stays, with its picture blanked. False when the
// record has no photo row, or no photo table.
bool QuitarFoto(data::TableDataset* fotos, ui::DbImage* imagen);

// The photograph beside the header lines of the record: the picture `nombreImagen`, bound to
// FOTO of `fotos`, in the fixed panel "PanelFoto", and at its right "Incorporar Foto en la Ficha"
// ("BotonPonFoto", runs `poner`) over "Eliminar Foto de la Ficha" ("BotonQuitaFoto", runs
// `quitar`). Both take the `filas` rows of `g` from the top, in its columns 1 and 2; the lines
// keep together at the top of column 0, which takes the spare width.
struct CajaFoto {
  QFrame* Panel;
  ui::DbImage* Imagen;
  QToolButton* Poner;
  QToolButton* Quitar;
};
CajaFoto CrearCajaFoto(QWidget* form, QWidget* cabecera, QGridLayout* g, int filas,
                       data::TableDataset* fotos, const QString& nombreImagen,
                       std::function<void()> poner, std::function<void()> quitar);

// The read-only box "EdadEdit" that shows the age the birth date gives.
QLineEdit* CrearCajaEdad(QWidget* padre);

// The items of the record's sex boxes and dwelling boxes (shown, stored).
const ui::ChoiceList& Sexos();
const ui::ChoiceList& TiposVivienda();

// Opens the tables of a record form, each owned by the form and opened through its session.
class TablasFicha {
 public:
  TablasFicha(ContextoPrincipal& principal, QObject* form) : principal_(principal), form_(form) {}
  // The engine's error when the table cannot be opened.
  data::TableDataset* abre(const QString& base, const char* tabla, const char* tag,
                           bool lectura) const;
  // A table of the photographs' database: null while the photographs cannot be used.
  data::TableDataset* abreFotos(const char* tabla, const char* tag, bool lectura) const;
  // Each of `detalles` (null ones left out) shows the rows of `maestra`'s row with the same value of `clave`.
  static void enlaza(data::TableDataset* maestra, const QString& clave,
                     std::initializer_list<data::TableDataset*> detalles);

 private:
  ContextoPrincipal& principal_;
  QObject* form_;
};

// A bar of the record (a row of buttons without margins) and the speed buttons put on it.
class BarraFicha {
 public:
  explicit BarraFicha(QWidget* form);
  QWidget* widget() const { return barra_; }
  QHBoxLayout* layout() const { return layout_; }
  // A speed button added at the end of the bar; a click runs `accion` guarded by the form.
  QToolButton* rapido(QStyle::StandardPixmap icono, const QString& hint, const char* nombre,
                      std::function<void()> accion);

 private:
  QWidget* form_;
  QWidget* barra_;
  QHBoxLayout* layout_;
};

// A navigator `nombre` over `ds` with `botones`.
ui::DbNavigator* CrearNavegador(QWidget* padre, const char* nombre, data::TableDataset* ds,
                                ui::NavButtons botones);
// Moving to either end and row by row, and the editing of a row: what the navigators of the
// record's pages show.
constexpr ui::NavButtons kBotonesFila =
    ui::NavButton::First | ui::NavButton::Prior | ui::NavButton::Next | ui::NavButton::Last |
    ui::NavButton::Insert | ui::NavButton::Delete | ui::NavButton::Post | ui::NavButton::Cancel;
// `boton` of the navigator runs `accion` (guarded by the form) instead of its own work.
void SustituirBoton(QWidget* form, ui::DbNavigator* navegador, ui::NavButton boton,
                    std::function<void()> accion);
// A line holding the navigator at its left; what follows goes after a stretch.
QHBoxLayout* LineaNavegador(ui::DbNavigator* navegador);

// A grid `nombre` over `ds`; its columns are the caller's.
ui::DbGrid* CrearRejilla(QWidget* pagina, const char* nombre, data::TableDataset* ds);

// What is typed into the widgets of `ds` is written to it, and the row posted when it is being
// edited. Nothing for a null `ds`.
void GuardarSiEdita(data::TableDataset* ds);

// The row the record shows once its current row is deleted: the one after it, or the one before
// it when it is the last; 0 when there is none.
std::uint32_t FilaTrasBorrar(const data::TableDataset& ds);
// Runs `borrar`; then, also when it fails (what it deleted before failing is not shown any more),
// `ds` is read again on row `siguiente` (on its first row when that one is gone), its
// `detalles` are read again and `despues` runs. The error of `borrar` goes on.
void BorrarYRecolocar(data::TableDataset& ds, std::uint32_t siguiente,
                      std::initializer_list<data::TableDataset*> detalles,
                      const std::function<void()>& borrar,
                      const std::function<void()>& despues = {});

}  // namespace tav::common
