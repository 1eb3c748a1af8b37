#pragma once
// The code-table forms: small dialogs, each over one table of the year's data folder, that keep
// a short list of codes and their descriptions (enrolment types, countries, grade codes, …). They
// all work the same way, so one base form builds them from a description:
//
//   DefinicionFamilia d;
//   d.objeto = "PaisesForm";
//   d.titulo = "Nacionalidad";
//   d.tabla = "PAISES";
//   d.orden = "PAIS";
//   d.columnas = {{.field = "PAIS", .title = "País", .width = 30}, …};
//   d.clave = {.campo = "PAIS", .mensaje = "YA EXISTE OTRO PAÍS DE IGUAL NOMBRE"};
//   d.plantilla = "PAISES.TLD";
//   class TPaisesForm : public TFamiliaCodigosForm {
//     TPaisesForm(ContextoPrincipal& p, QWidget* parent) : TFamiliaCodigosForm(p, d, parent) {
//       Tabla->field("CODIGO")->setEditMask("###");  // masks, labels, required, then any extras
//     }
//   };
//
// What the base form gives every member:
//  - the table, opened through its database (TavDatos unless told) in the given order (a tag, or
//    stored order), as a child of the form so that SoloLectura makes it read-only;
//  - a grid with the given columns and a navigator with the given buttons and page size; moving
//    to another row saves the row being edited, deleting asks first;
//  - the key look-up: when a value is typed in the key field, the table's saved rows are searched
//    (valueStoredInOtherRow: a cursor of the data layer on the same table) and a SAVED row holding
//    exactly that value refuses it with the member's message. The row being edited counts with
//    its saved value, so typing again its own code is refused too. The value is compared as the
//    field's mask stores it (upper-cased where the mask says so); a blank value is never refused;
//  - masks checked as soon as a value is written, not only when the row is posted;
//  - the speed buttons "buscar" (the search dialog "Buscar", input upper-cased), "Imprimir" (the
//    member's report template through the listings window) and "salir";
//  - "&Guardar": posts the row being edited, then closes the form (OK kind) or stays open;
//    the cancel button discards the row and closes; "&Ayuda" opens the help topic.
//
// Members add what is theirs (scratch tables, extra checks, extra widgets) in their own
// constructors, after the base one has built and opened everything. The layout has room for
// that: `BarraSuperior` (the navigator's row) and `Cuerpo` (the form's column; the grid is in it).
//
// Members are registered by their folder and opened by name, as every form is: the main window
// or another form creates one, applies the user's level (SoloLectura), shows it modally and frees
// it.
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "common/Accesos.h"
#include "common/DefinicionFamilia.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"

class QHBoxLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;
namespace tav::data {
class Field;
class TableDataset;
}  // namespace tav::data
namespace tav::ui {
class DbGrid;
}

namespace tav::common {

class ContextoPrincipal;

class TFamiliaCodigosForm : public QDialog {
  Q_OBJECT
 public:
  // Opens the table; throws the engine's error when it cannot be opened.
  TFamiliaCodigosForm(ContextoPrincipal& principal, DefinicionFamilia definicion,
                      QWidget* parent = nullptr);
  ~TFamiliaCodigosForm() override;

  const DefinicionFamilia& Definicion() const { return Definicion_; }

  // "&Guardar": writes what a cell editor holds and posts the row being edited or inserted.
  // Throws the refusal (the button's guard shows it). The OK kind then closes the form.
  virtual void GuardarClick();
  // The cancel button: discards the row being edited (the button then closes the form).
  virtual void CancelarClick();
  // "buscar": the search dialog on the table.
  void BuscarClick();
  // "Imprimir": the member's template.
  virtual void ImprimirClick();

  // Sizes the form to show every column of the grid whole (members that change the columns call
  // it again).
  void AjustarTamano();

  ContextoPrincipal& Principal;
  tav::data::TableDataset* Tabla;
  tav::ui::DbGrid* Rejilla;
  tav::ui::DbNavigator* Navegador;
  QToolButton* BotonBuscar = nullptr;    // null when the member has none
  QToolButton* BotonImprimir = nullptr;  // null when the member has no template
  QToolButton* BotonSalir;
  QPushButton* BotonGuardar;
  QPushButton* BotonCancelar;
  QPushButton* BotonAyuda;
  QHBoxLayout* BarraSuperior;  // navigator, speed buttons
  QVBoxLayout* Cuerpo;         // top bar, grid, bottom buttons

 private:
  DefinicionFamilia Definicion_;
};

}  // namespace tav::common
