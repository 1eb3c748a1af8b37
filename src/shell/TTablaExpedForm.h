#pragma once
// The form "Expedientes antiguos disponibles": the record-number store of the current year in
// record-number order, each number with its situation (the next to offer, or an old number free
// for reuse), and "&Rehacer", which works the free numbers out again from the pupil tables.
// The main window creates it owned by itself, shows it modally and deletes it.
#include <QDialog>

namespace tav::common {
class ContextoPrincipal;
}
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tav::shell {

class TTablaExpedForm : public QDialog {
  Q_OBJECT
 public:
  TTablaExpedForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);

  // The situation column's text for a row.
  static QString Situacion(bool Ultimo);

  QTableWidget* RejillaExpedientes;
  QToolButton *BotonPrimero, *BotonAtras10, *BotonAnterior, *BotonSiguiente, *BotonAdelante10,
      *BotonUltimo;
  QPlainTextEdit* Nota;
  QPushButton *BotonRehacer, *BotonCerrar;

 private:
  void Carga();  // reads the store into the grid, in EXPED order
  void Mueve(int Fila);
  void RehacerClick();

  common::ContextoPrincipal& p;
};

}  // namespace tav::shell
