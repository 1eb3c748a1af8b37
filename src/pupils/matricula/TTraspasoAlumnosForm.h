#pragma once
// "Traspaso de Alumnos entre Centros": chosen pupils of the current year copied into the data
// folder of another centre and year of the installation (the pupil row without its enrolment,
// the payers, the photograph). The destination is the school-years row chosen in the centre and
// year boxes, never a text on the screen. A number held in the destination by another pupil
// (DNI or name differ) copies nothing of that pupil; the rest are copied all at once. The pupils
// of the last transfer are printed with "Inf_AluTrasp.TLA".
#include <QDialog>
#include <optional>

#include "common/AnosEscolares.h"

class QComboBox;
class QLabel;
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

namespace tav::pupils {

class TTraspasoAlumnosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TTraspasoAlumnosForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void CentroComboBoxChange();
  void AnoDestinoComboBoxChange();
  // "&Mostrar": the pupils of the chosen shift, level, course and group into TempTraspAlu.
  void BotonContarClick();
  void BotonMarcarClick();
  void BotonDesmarcarClick();
  // "&Traspasar": the marked pupils into the chosen destination.
  void BotonGuardarClick();
  // "Imprimir &Trasp.".
  void BotonImprimirGrupoClick();

  // The destination chosen, if a centre and a year are.
  const std::optional<common::AnoEscolar>& Destino() const { return destino_; }

  common::ContextoPrincipal& Principal;
  data::TableDataset* TempTraspAlu = nullptr;
  QLineEdit* TurnoEdit;
  QComboBox *NivelBoxEdit, *CursoBoxEdit, *GrupoBoxEdit;
  QComboBox *CentroComboBox, *AnoDestinoComboBox;
  QLabel* PathDestinoLabel;
  QLabel* Explicacion;
  QPushButton* BotonContar;
  ui::DbGrid* wwDBGrid;
  ui::DbNavigator* Navegador;
  QPushButton *BotonMarcar, *BotonDesmarcar, *BotonGuardar, *BotonImprimirGrupo, *BotonSalir;

 private:
  QVector<common::AnoEscolar> anos_;
  std::optional<common::AnoEscolar> destino_;
};

}  // namespace tav::pupils
