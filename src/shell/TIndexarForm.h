#pragma once
// The form of the index repair (Indices.h): it asks for confirmation and shows the progress.
#include <QDialog>

#include "common/TableSchema.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tav::shell {

// "Reconstruir índices y empaquetar bases": the explanation with OK and Cancel; OK hides the
// explanation, shows the progress panel, rebuilds, packs and closes the form. An error stops the
// run, shows the error box and closes the form too.
class TIndexarForm : public QDialog {
  Q_OBJECT
 public:
  explicit TIndexarForm(const common::TableFolders& carpetas, QWidget* parent = nullptr);

  // The click on OK.
  void BotonOKClick();

  QLabel* Explicacion;
  QWidget* PanelProgreso;
  QLabel* EtiquetaFase;
  QLabel* EtiquetaPaso;
  QProgressBar* BarraProgreso;
  QPushButton* BotonOK;
  QPushButton* BotonCancelar;

 signals:
  // After each repaint of the progress panel during a run, with the gauge's position.
  void progreso(int posicion);

 private:
  void Repintar();
  common::TableFolders Carpetas;
};

}  // namespace tav::shell
