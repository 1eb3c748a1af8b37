#pragma once
// The rights of a menu entry where a form stands for it: a button of one form that opens the form
// of another menu entry follows that entry's rights as the main window applies them, so that no
// button opens more than the menu would.
#include <QString>

class QAbstractButton;
class QWidget;

namespace tav::common {

class ContextoPrincipal;

// A menu entry as the rights know it: the letter of its heading and its own letter (the letters
// after "&" in their captions), and the path the user reads in the menu ("Inventario > Locales").
struct EntradaMenu {
  QString Cabecera, Letra, Titulo;
};

// The user's level for a menu entry, as the main window gives it to the entry: the heading's level
// when the heading is denied or read-only, else the level of the entry's own two-letter code.
int NivelDeEntrada(const ContextoPrincipal& p, const EntradaMenu& Entrada);

// The level a form gives the form of another menu entry it opens: AccesoLectura when the user may
// only read that entry, or when `Desde` (the opening form) is itself read-only, so that a button
// never opens more than the menu or the caller would; else AccesoTotal. Throws core::UserError
// with MotivoSinAcceso when the user may not open the entry at all.
int NivelParaAbrir(const ContextoPrincipal& p, const EntradaMenu& Entrada, const QWidget* Desde);

// Why a button that stands for a menu entry is disabled.
QString MotivoSinAcceso(const EntradaMenu& Entrada);

// A form's button that opens the form of a menu entry follows that entry's rights: disabled, with
// MotivoSinAcceso under its own hint, when the user may not open the entry; enabled with its own
// hint otherwise. Returns the entry's level. May be called again when the rights change.
int BotonDeEntrada(QAbstractButton* Boton, const ContextoPrincipal& p, const EntradaMenu& Entrada);

}  // namespace tav::common
