#pragma once
// What tells one member of the code-table family (TFamiliaCodigosForm.h) from another: its table,
// order, columns, navigator, key look-up, template and the kind of its "&Guardar".
#include <QList>
#include <QString>

#include "ui/DbNavigator.h"
#include "ui/GridModel.h"

namespace tav::common {

// How a newly typed key is looked up.
struct ClaveFamilia {
  QString campo;    // the key field; empty: the member has no look-up
  QString mensaje;  // the refusal, in capitals
};

enum class GuardarFamilia {
  Cierra,     // "&Guardar" is of the OK kind: posts, then closes the form
  Permanece,  // an ordinary default button: posts and the form stays open
};

struct DefinicionFamilia {
  QString objeto;  // the form's object name
  QString titulo;  // the caption
  QString tabla;   // a table of `base`
  QString base = QStringLiteral("TavDatos");  // the named database (or folder) of the table
  QString orden;   // the tag of the order shown; empty: stored order
  QList<tav::ui::GridColumn> columnas;
  tav::ui::NavButtons botones{tav::ui::NavButton::First,  tav::ui::NavButton::Prior,
                              tav::ui::NavButton::Next,   tav::ui::NavButton::Last,
                              tav::ui::NavButton::Insert, tav::ui::NavButton::Delete,
                              tav::ui::NavButton::Post,   tav::ui::NavButton::Cancel};
  int pagina = 10;  // rows moved by the navigator's page buttons
  ClaveFamilia clave;
  QString plantilla;    // the "Imprimir" template; empty: no print button
  bool buscar = false;  // whether there is a "buscar" speed button
  GuardarFamilia guardar = GuardarFamilia::Cierra;
  bool cerrarTablaAlGuardar = false;  // "&Guardar" closes the table before closing the form
  QString textoCancelar = QStringLiteral("Cancel");
  int contextoAyuda = 0;
  int anchoMinimo = 0;  // the form's width at least this many pixels (0: the grid's columns)
  int alto = 360;       // the form's height in pixels
};

}  // namespace tav::common
