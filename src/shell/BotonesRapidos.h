#pragma once
// The speed buttons of the main window as data: seven groups, each a label over one row of
// buttons. A button's code is its caption (never drawn: the picture is) and its rights code; its
// picture is resources/icons/<code>.svg; it shares the action of a menu item, or drops a popup.
#include <QIcon>
#include <QList>
#include <QString>

namespace tav::shell {

struct DefBoton {
  const char* codigo;
  const char* hint;
  const char* cabecera;          // heading code of the item whose action the button shares
  const char* item;              // that item's caption, or nullptr
  const char* popup;             // or the popup menu it drops
  const char* nombre = nullptr;  // the object name other forms address; "Boton" + code otherwise
};

struct DefGrupo {
  const char* etiqueta;
  QList<DefBoton> botones;
};

// The groups top to bottom, the buttons of each left to right.
const QList<DefGrupo>& GruposDeBotones();

// The picture `nombre` of the resource folder ":/icons" (a button's code, "Ayuda", "Salir").
QIcon IconoBoton(const QString& nombre);

}  // namespace tav::shell
