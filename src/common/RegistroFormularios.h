#pragma once
// The forms and routines the program can open by name. Each subsystem puts its own into the
// registry at start (its registration function), keyed by the class's own name; the main window's
// entries and any form that opens a form of another folder find them here, so no folder includes
// another's forms. A name nobody registered is simply not there: the entries that use it stay
// disabled until its work is in the program.
#include <QHash>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace tav::common {

class ContextoPrincipal;

class RegistroFormularios {
 public:
  // Creates the form with `propietario` as parent (nullptr: owned by the application); the caller
  // applies the level, shows it modally and deletes it. nullptr when the form is not to be shown
  // (a check before it refused).
  using Fabrica = std::function<QDialog*(ContextoPrincipal& principal, QWidget* propietario)>;
  // Does the whole work of a menu entry itself, with the entry's level.
  using Rutina = std::function<void(ContextoPrincipal& principal, QWidget* propietario, int nivel)>;

  void formulario(const QString& clase, Fabrica fabrica) { formularios_.insert(clase, std::move(fabrica)); }
  void rutina(const QString& nombre, Rutina rutina) { rutinas_.insert(nombre, std::move(rutina)); }

  bool hayFormulario(const QString& clase) const { return formularios_.contains(clase); }
  bool hayRutina(const QString& nombre) const { return rutinas_.contains(nombre); }
  Fabrica fabrica(const QString& clase) const { return formularios_.value(clase); }
  Rutina rutina(const QString& nombre) const { return rutinas_.value(nombre); }

 private:
  QHash<QString, Fabrica> formularios_;
  QHash<QString, Rutina> rutinas_;
};

}  // namespace tav::common
