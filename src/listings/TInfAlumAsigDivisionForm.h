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
  // The subject-division keys of the level and course as shown (code immediately followed by the
  // division) and, at the same positions, the (code, division) pairs they stand for: the shown
  // text alone cannot tell "MAT" in division "A" from a code "MATA" without one.
  QStringList Claves;
  QList<QPair<QString, QString>> Pares;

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
