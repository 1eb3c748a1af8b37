#pragma once
// "Visitas/Entrevistas Padres": the visits of one pupil (VISITAS) with the attendees of each
// (ASISTENT), reviewed, corrected, given their result, deleted and printed. Visits are created
// by the appointment form, never here. Opened from the main menu, or from the pupil record on
// the pupil it shows (ExpedActual).
#include "pupils/oficina/VisitasAlumnoBase.h"

class QPushButton;

namespace tav::ui {
class DbGrid;
}

namespace tav::pupils {

inline const QString kPlantillaVisitasAlumno = QStringLiteral("Inf_VisA.TLA");

class TVisitasForm : public VisitasAlumnoBase {
  Q_OBJECT
 public:
  explicit TVisitasForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);
  ~TVisitasForm() override;

  // On show: the handed-over pupil, else the first by record number.
  void FormActivate() override;
  void BotonGuardarClick();
  // TempViA0 and TempViA1 of the workstation, then the template.
  void BotonImprimirClick();

  data::TableDataset* wwVisitasTable;
  data::TableDataset* wwAsistentesTable;
  ui::DbGrid* wwDBGridVisitas;
  ui::DbGrid* wwDBGridAsistentes;
  ui::DbNavigator* DBNavigator2;
  ui::DbNavigator* DBNavigator3;
  QToolButton* BotonImprimir;
  QPushButton* BotonGuardar;
  QPushButton* BotonCerrar2;

 private:
  void CrearTabla0();
  void CrearTabla1();
};

}  // namespace tav::pupils
