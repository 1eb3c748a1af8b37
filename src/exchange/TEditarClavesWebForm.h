#pragma once
// "Editar Claves Web ": the parents' web access codes of the pupils, shown and edited in a grid
// filtered by shift, level, course and group; new codes for the pupils shown or for the current
// one; the list of codes ("Inf_Clav.TLA") and the letters to the families ("Car_Clav.TLA").
// A read-only user may look and print only: no code is given, edited or replaced.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
namespace tav::ui {
class DbGrid;
class DbNavigator;
}  // namespace tav::ui

namespace tav::exchange {

class TEditarClavesWebForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEditarClavesWebForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TEditarClavesWebForm() override;

  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void SpeedButton2Click();  // "Filtrar"
  void SpeedButton5Click();  // codes for every pupil shown
  void SpeedButton6Click();  // codes for the current pupil
  void ImprimirListadoClick();
  void ImprimirCartasClick();
  void ImprimirCartaAlumnoClick();

  common::ContextoPrincipal& Principal;
  data::TableDataset* Tabla;
  QLineEdit* TurnoEdit;
  QComboBox* NivelBoxEdit;
  QComboBox* CursoBoxEdit;
  QComboBox* GrupoBoxEdit;
  QCheckBox* DNICheckBox;
  QCheckBox* ReemplazarCheckBox;
  QPushButton* SpeedButton2;
  QPushButton* SpeedButton5;
  QPushButton* SpeedButton6;
  QPushButton* ImprimirListado;
  QPushButton* ImprimirCartas;
  QPushButton* ImprimirCartaAlumno;
  QPushButton* BitBtn2;
  ui::DbGrid* DBGrid1;
  ui::DbNavigator* DBNavigator1;

 private:
  enum class Modo { Listado, Cartas, CartaAlumno };
  void Imprimir(Modo modo);
  bool PuedeEscribir();
};

}  // namespace tav::exchange
