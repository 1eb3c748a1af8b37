#pragma once
// The moves of a dual-list dialog between a source list and one destination: ">" moves the
// selected entries, ">>" all of them, "<" and "<<" the same back. Selected entries are taken from
// the last to the first, so several arrive in the reverse of their order; afterwards the list
// they left has the focus and the entry now at the place of the first one taken is selected.
// Entries read "<position>-<name>", the position being that of the code in the dialog's input.
#include <QObject>
#include <QStringList>
#include <functional>

class QDialog;
class QHBoxLayout;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

class ListaDual : public QObject {
  Q_OBJECT
 public:
  // Makes the four buttons in `dialogo`, named "BotonIncluir" + sufijo, "BotonIncluirTodas" +
  // sufijo, "BotonExcluir" + sufijo and "BotonExcluirTodas" + sufijo.
  ListaDual(QListWidget* origen, QListWidget* destino, const QString& sufijo, QWidget* dialogo);

  QPushButton *Incluir, *IncluirTodas, *Excluir, *ExcluirTodas;
  // The four buttons in a column, to stand between the two lists.
  QVBoxLayout* Columna() const;

  // ">" and ">>" while the source has entries, "<" and "<<" while the destination has.
  void ActualizarBotones();
  // Runs after every move (a dialog with two destinations updates the other's buttons).
  std::function<void()> alMover;

  // The input codes of the destination's entries, in its order.
  QStringList Codigos(const QStringList& entrada) const;

  // The entries of `codigos` that ASIGNOM of TavDatos names, "<position>-<name>".
  static QStringList Entradas(common::ContextoPrincipal& principal, const QStringList& codigos);

 private:
  // Both lists at least as wide as the longest name the source offers (the destination receives
  // the same entries), so that long subject names show whole; within half the screen, beyond
  // which the list scrolls sideways.
  void AnchoParaNombres();
  void MoverSeleccion(QListWidget* de, QListWidget* a);
  void MoverTodas(QListWidget* de, QListWidget* a);
  void Movido();

  QListWidget *origen_, *destino_;
};

// A list of the dialog, named `nombre`.
QListWidget* NuevaListaDual(QWidget* dialogo, const QString& nombre);

// The foot of a subject-choice dialog: "Aceptar" (the default button; runs alAceptar and closes
// with OK), "Cancelar" and "Ayuda", right-aligned.
QHBoxLayout* PieListaDual(QDialog* dialogo, common::ContextoPrincipal& principal,
                          QPushButton*& aceptar, QPushButton*& cancelar, QPushButton*& ayuda,
                          std::function<void()> alAceptar);

}  // namespace tav::pupils
