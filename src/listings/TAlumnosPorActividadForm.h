#pragma once
// "Alumnos por Actividades": the pupils enrolled in one extracurricular activity (a billing line
// of it), still at the school and, when chosen, of one shift, level, course and group.
#include <QDialog>
#include <QStringList>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TAlumnosPorActividadForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 70615;
  TAlumnosPorActividadForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TAlumnosPorActividadForm() override;

  PanelListado Panel;
  QComboBox* ActividadesComboBox;
  // The activities (kind of service 6): descriptions, shown, and codes at the same positions.
  QStringList Descripciones, Codigos;

  static DefinicionTabla Tabla();

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void BotonContarClick();
  void BotonImprimirGrupoClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
