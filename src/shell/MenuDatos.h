#pragma once
// The main window's menus, popup menus and speed buttons as data: the file resources/menu/MENU.txt
// (its format is described at its top), carried inside the program as the resource
// ":/menu/MENU.txt" and read once per run. TPrincipal builds its components from it; the check
// below holds it against the forms and routines the program registers.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/UserError.h"
#include "shell/Entrada.h"

namespace tav::common {
class RegistroFormularios;
}

namespace tav::shell {

// One line of the menu file that builds something: a heading, a popup menu, a submenu, an item
// or a separator, with what is below it.
struct NodoMenu {
  enum class Clase { Cabecera, Popup, Submenu, Item, Separador };
  Clase clase = Clase::Item;
  QString caption;        // as shown, "&" before the accelerator; a popup menu's object name
  QString nombre;         // the object name other forms address; empty: made from the caption
  Entrada entrada;        // what an item opens
  QString total;          // a rights code that must be fully granted, else the entry is denied
  QString hint;           // an item's tooltip; empty: none
  bool oculto = false;    // a submenu kept out of sight
  bool noDisponible = false;  // of no use in this version: it opens nothing
  int linea = 0;
  QList<NodoMenu> hijos;
};

// A speed button: it shares the action of the item `item` under the heading of letter
// `cabecera`, or drops the popup menu `popup`. Its picture is ":/icons/<codigo>.svg".
struct BotonMenu {
  QString codigo;  // its caption (never drawn) and its rights code
  QString hint;
  QString cabecera, item;
  QString popup;
  QString nombre;  // the object name other forms address; empty: "Boton" + code
  QString total;
  int linea = 0;
};

struct GrupoBotones {
  QString etiqueta;
  QList<BotonMenu> botones;
};

struct DefMenu {
  QList<NodoMenu> cabeceras;  // left to right
  QList<NodoMenu> popups;
  QList<GrupoBotones> grupos;  // top to bottom
};

// A menu text that cannot be read: the line and what is wrong with it.
class ErrorMenu : public tav::core::UserError {
 public:
  using UserError::UserError;
};

// Reads a menu text; `origen` names it in the errors.
DefMenu LeerMenu(const QString& texto, const QString& origen = QStringLiteral("MENU.txt"));

// The program's own menu, read from its resource the first time it is asked for.
const DefMenu& MenuDelPrograma();

// What is wrong with `menu` against the forms and routines of `registro` (empty when nothing):
// a form or routine named that is not registered (unless the entry is marked as not available),
// an entry marked as not available whose form is registered, an entry that opens nothing
// without that mark, a rights code no heading, item or speed button carries, a speed button
// whose item, popup menu or picture is missing.
QStringList ComprobarMenu(const DefMenu& menu, const common::RegistroFormularios& registro);

}  // namespace tav::shell
