#pragma once
// The pupil records' one public header: what the program and the other folders may ask of them.
// Their forms are reached by name through the form registry, never by their headers; the pupil
// browser below is the one piece other folders build on directly (every form that walks the
// pupils: grades, absences, discipline, visits, billing, the record book).
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// A pupil's grades of one year from that year's folder (the record book's reading, shared with
// the previous-course averages).
#include "pupils/NotasAnoAlumno.h"

class QBoxLayout;
class QCheckBox;
class QDialog;
class QFrame;
class QLabel;
class QToolButton;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
class RegistroFormularios;
}  // namespace tav::common
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbImage;
}

namespace tav::pupils {

// Puts every form of the pupil records that the menu or another folder opens into the registry,
// each under its class's own name.
void registrarFormularios(common::RegistroFormularios& registro);

// The name search's positioning rule, on a dataset of ALUMNOS, with the three texts of the name
// search (a text counts as filled when it is not empty):
//   surname 1, surname 2 and name  -> tag AAN, nearest key "A1 A2 N";
//   surname 1 and surname 2        -> tag AAN, nearest key "A1 A2";
//   only surname 1                 -> tag APELLIDO1, nearest key A1;
//   only surname 2                 -> tag APELLIDO2, nearest key A2;
//   only the name                  -> tag NOMBRE, nearest key N.
// The nearest key is the first row whose key is equal to or follows the value in the tag's order
// (the composed values are laid out as the stored AAN: single blanks between the parts). Any other
// combination leaves the dataset where it was, in its order, and returns false.
bool PosicionarPorNombre(data::TableDataset& alumnos, const QString& apellido1,
                         const QString& apellido2, const QString& nombre);

// The size a picture is drawn at in a pupil's photo box (77 × 112, proportions kept; a picture
// that fits is drawn at its own size).
QSize TamanoFotoAlumno(QSize imagen);
// Fits the image control to its picture inside its 81 × 116 panel, as every pupil form shows the
// photograph.
void AjustarFotoAlumno(QWidget* panel, ui::DbImage* foto);

// The pupil browser: searching and ordering a form's own cursor on ALUMNOS. The form keeps one
// as a member and calls it from its buttons; after a search the form runs its own refresh.
//
//   NavegadorAlumnos navegador{Principal, *wwAlumnosTable, this};
//   void BotonBuscarPorNombreClick() { navegador.BuscarPorNombre(); RefrescoCompleto(); }
//
// Every search ends with the pupils ordered by TNCGAAN and the pupil found written into the
// hand-over fields of the shared context (ExpedActual, Apellido1Buscado, Apellido2Buscado,
// NombreBuscado), so that the per-pupil forms opened next, and the next name search, start from
// that pupil.
class NavegadorAlumnos {
 public:
  // The three orders of the pupils: by name (tag AAN), by record number (EXPED), by level,
  // course, group and name (TNCGAAN).
  enum class Orden { Nombre, Expediente, Grupo };

  NavegadorAlumnos(common::ContextoPrincipal& principal, data::TableDataset& alumnos,
                   QWidget* propietario);

  // How the browser shows its dialogs: modally (exec) unless replaced. A test puts here a
  // function that fills the dialog and presses its buttons, and returns the dialog's result.
  // The dialog is deleted by the browser afterwards.
  std::function<int(QDialog&)> MostrarDialogo;

  // "Búsqueda de un alumno/a por su nombre": the dialog TBuscaNomAlumnoForm, which leaves the
  // typed texts in Apellido1Buscado, Apellido2Buscado and NombreBuscado (a cancelled dialog
  // leaves them as they were, so the previous search is repeated), then the positioning rule,
  // the TNCGAAN order and the hand-over.
  void BuscarPorNombre();
  // "Búsqueda aleatoria de un alumno/a": the filter dialog on APELLIDO1, APELLIDO2, NOMBRE,
  // EXPED, DNI, TURNO, NIVEL, CURSO and GRUPO, each value matching the start of its field ("%"
  // stands for any run of characters), its previous values cleared. Cancelled: false, nothing
  // moved. Otherwise the first pupil that matches, the filter removed again while staying on it;
  // with no match the message "No encontrado" and the first pupil; then the TNCGAAN order and
  // the hand-over; true.
  bool BusquedaAleatoria();
  // "Búsqueda secuencial de un alumno/a": the locate dialog on APELLIDO1 (any field may be
  // chosen; start of the value, any case; "Siguiente" the default), then the hand-over.
  void BusquedaSecuencial();

  // BotonOrdenNombre / BotonOrdenClave / BotonOrdenTNCG: the order changes, the pupil stays.
  void Ordenar(Orden orden);

  // Writes the current pupil's EXPED, NOMBRE, APELLIDO1 and APELLIDO2 into the hand-over fields
  // (every search does it; a form does it too before opening a per-pupil form).
  void EscribirEntrega();

  // A place in the pupils to come back to (0 when there is no current pupil).
  std::uint32_t Marca() const;
  // Back to a place marked; false (and unmoved) when that pupil is gone or not shown.
  bool IrAMarca(std::uint32_t marca);

  data::TableDataset& Alumnos() const { return alumnos_; }

 private:
  int Mostrar(QDialog* dialogo);
  void TrasBusqueda();

  common::ContextoPrincipal& principal_;
  data::TableDataset& alumnos_;
  QWidget* propietario_;
};

// The browser's buttons as every per-pupil form puts them in its bar, left to right: the random
// search (each form names it and words its hint), the sequential search, the name search and,
// when asked, the three orders. Each button runs the form's own handler through the guard; a
// search handler calls the browser and then refreshes the form, the orders call Ordenar.
struct BotonesNavegador {
  QToolButton* Aleatoria = nullptr;
  QToolButton* Secuencial = nullptr;
  QToolButton* PorNombre = nullptr;
  QToolButton* OrdenTNCG = nullptr;  // these three only with the orders
  QToolButton* OrdenNombre = nullptr;
  QToolButton* OrdenClave = nullptr;
};
struct AccionesBusqueda {
  QString nombreAleatoria;  // the random search button's object name
  QString pistaAleatoria;   // and its hint
  std::function<void()> aleatoria, secuencial, porNombre;
  std::function<void(NavegadorAlumnos::Orden)> ordenar;  // empty: no order buttons
};
BotonesNavegador CreaBotonesNavegador(QWidget* barra, QBoxLayout* fila,
                                      const AccionesBusqueda& acciones);

// The pupil panel of the forms that go through the pupils one at a time (absences, visits): the
// name in bold; shift, level, course, group, identity number and record number read-only;
// "Repite" and "Agota Conv." shown, not clickable; the photo box on the right. The caller
// decides whether the photo box shows.
struct PanelAlumno {
  QFrame* Panel = nullptr;
  QLabel* NombreLabel = nullptr;
  QCheckBox* RepiteCheck = nullptr;
  QCheckBox* AgotaConvCheck = nullptr;
  QFrame* PanelFoto = nullptr;
  ui::DbImage* FotosDBImage = nullptr;
};
PanelAlumno CreaPanelAlumno(QWidget* parent, data::TableDataset* alumnos,
                            data::TableDataset* fotos);

}  // namespace tav::pupils
