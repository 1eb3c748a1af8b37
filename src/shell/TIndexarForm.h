#pragma once
// The form of the index repair (Indices.h): it asks for confirmation, runs the repair in the
// wait window and says what was done.
#include <QDialog>

#include "common/TableSchema.h"

class QLabel;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::shell {

// "Reconstruir índices y empaquetar bases": the explanation with OK and Cancel. OK rebuilds every
// index and packs every table in the wait window, with its progress, then tells how many tables
// were rebuilt and packed and closes the form. An error stops the run, shows the error box and
// closes the form too.
class TIndexarForm : public QDialog {
  Q_OBJECT
 public:
  // The folders of the year and the workstation are those of Principal.
  explicit TIndexarForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  // The repair of the given folders (Principal gives the wait window).
  TIndexarForm(common::ContextoPrincipal& Principal, const common::TableFolders& carpetas,
               QWidget* parent = nullptr);

  // The click on OK.
  void BotonOKClick();

  QLabel* Explicacion;
  QPushButton* BotonOK;
  QPushButton* BotonCancelar;

 private:
  common::ContextoPrincipal& Principal;
  common::TableFolders Carpetas;
};

// What the repair did, as the form tells it at the end.
QString ResumenIndexado(int reindexadas, int empaquetadas);

}  // namespace tav::shell
