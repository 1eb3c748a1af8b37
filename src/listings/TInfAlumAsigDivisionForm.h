#pragma once
// "Alumnos por 'Asignatura-División": the pupils of a level and course (optionally of one shift)
// who take one subject in one division, each with all their subject-and-division codes.
#include <QDialog>
#include <QStringList>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TInfAlumAsigDivisionForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumAsigDivisionForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfAlumAsigDivisionForm() override;

  PanelListado Panel;
  QComboBox* AsignaturaBoxEdit;
  std::unique_ptr<data::TableDataset> AlumAsigTable;
  // The subject-division keys (code immediately followed by the division) of the level and course.
  QStringList Claves;

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void FiltraAsignaturas();
  void QueAsignaturasDivision();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
