#pragma once
// "Imprimir": the selection of the pupils a pupil label is printed for (shift, level, course,
// group, record number).
#include <QDialog>

#include "SeleccionInforme.h"

class QComboBox;
class QLineEdit;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::designer {

class EleccionGrupo;

class TSelEtiqDlg : public QDialog {
  Q_OBJECT

 public:
  TSelEtiqDlg(const common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The selection's five values into the boxes.
  void PonerSeleccion(const SeleccionInforme& s);
  // The five values back, each cut to 10 characters; the surname and name criteria cleared.
  void TomarSeleccion(SeleccionInforme& s) const;

  QLineEdit* TurnoEdit;
  QComboBox* NivelCombo;
  QComboBox* CursoEdit;
  QComboBox* GrupoEdit;
  QLineEdit* NExpEdit;

 private:
  EleccionGrupo* eleccion_;
};

}  // namespace tav::designer
