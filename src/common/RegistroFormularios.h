#pragma once
// The forms and routines the program can open by name. Each subsystem puts its own into the
// registry at start (its registration function), keyed by the class's own name; the main window's
// entries and any form that opens a form of another folder find them here, so no folder includes
// another's forms. A name nobody registered is simply not there: the entries that use it stay
// disabled until its work is in the program.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace tav::common {

class ContextoPrincipal;

// The class's own name as its meta-object spells it, without the namespace: "TPaisesForm".
template <class T>
QString NombreClase() {
  return QString::fromLatin1(T::staticMetaObject.className()).section(QStringLiteral("::"), -1);
}

class RegistroFormularios {
 public:
  // Creates the form with `propietario` as parent (nullptr: owned by the application); the caller
  // applies the level, shows it modally and deletes it. nullptr when the form is not to be shown
  // (a check before it refused).
  using Fabrica = std::function<QDialog*(ContextoPrincipal& principal, QWidget* propietario)>;
  // Does the whole work of a menu entry itself, with the entry's level.
  using Rutina = std::function<void(ContextoPrincipal& principal, QWidget* propietario, int nivel)>;
  // Finishes a piece of work over several tables that a kill cut short, from its recorded
  // arguments (common/TrabajoPendiente.h); safe to run again on work partly or wholly done.
  using Trabajo = std::function<void(ContextoPrincipal& principal, const QStringList& argumentos)>;
  // Puts right, before anything reads a year's tables (the login included), what a job killed on
  // any workstation left half done in the year's folders (p.PathDatos and the folders beside it),
  // with no user signed in yet. Runs while no job holds the year alone (a restore) and one
  // workstation at a time; when it finds work to do, no other workstation is reading the year
  // (each ran these before it read a table). Returns one Spanish line for each thing it did
  // (empty when nothing was left); throws core::UserError when the year cannot be put right, and
  // it must not be opened then.
  using PreparacionAno = std::function<QStringList(ContextoPrincipal& principal)>;

  // Form under its own class name, made as Form(principal, propietario).
  template <class Form>
  void formulario() {
    formulario<Form>([](ContextoPrincipal& p, QWidget* propietario) -> QDialog* {
      return new Form(p, propietario);
    });
  }
  // Form under its own class name, made by a factory of its own (other arguments, a check first).
  template <class Form>
  void formulario(Fabrica fabrica) {
    formulario(NombreClase<Form>(), std::move(fabrica));
  }
  // A name not known at compile time: a test's stand-in for a form of another folder.
  void formulario(const QString& clase, Fabrica fabrica) {
    formularios_.insert(clase, std::move(fabrica));
  }
  void rutina(const QString& nombre, Rutina rutina) { rutinas_.insert(nombre, std::move(rutina)); }
  void trabajo(const QString& tipo, Trabajo trabajo) { trabajos_.insert(tipo, std::move(trabajo)); }
  void antesDeAbrirAno(PreparacionAno preparacion) { preparaciones_.append(std::move(preparacion)); }

  bool hayFormulario(const QString& clase) const { return formularios_.contains(clase); }
  QStringList clases() const { return formularios_.keys(); }
  bool hayRutina(const QString& nombre) const { return rutinas_.contains(nombre); }
  Fabrica fabrica(const QString& clase) const { return formularios_.value(clase); }
  Rutina rutina(const QString& nombre) const { return rutinas_.value(nombre); }
  Trabajo trabajo(const QString& tipo) const { return trabajos_.value(tipo); }
  const QList<PreparacionAno>& preparacionesAno() const { return preparaciones_; }

 private:
  QHash<QString, Fabrica> formularios_;
  QHash<QString, Rutina> rutinas_;
  QHash<QString, Trabajo> trabajos_;
  QList<PreparacionAno> preparaciones_;
};

}  // namespace tav::common
