#pragma once
// "Listar": which pupils a user-defined listing prints and in which order.
#include <QDialog>

#include "MotorListado.h"

class QComboBox;
class QLineEdit;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::designer {

class EleccionGrupo;

class TSelListaDlg : public QDialog {
  Q_OBJECT

 public:
  TSelListaDlg(const common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The values typed, without blanks at either end; shift, level, course and group cut to 10.
  SeleccionListado Seleccion() const;
  // OK keeps the dialog open, with the reason, while a value cannot be used.
  void accept() override;

  QComboBox* Indice;
  QLineEdit* DesdeEdit;
  QLineEdit* HastaEdit;
  QLineEdit* TurnoEdit;
  QComboBox* NivelCombo;
  QComboBox* CursoEdit;
  QComboBox* GrupoEdit;

 private:
  void IndiceChange();
  EleccionGrupo* eleccion_;
};

}  // namespace tav::designer
