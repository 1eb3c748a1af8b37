#pragma once
// "Alumnos matriculados en...": the pupils of a level and course (optionally of one shift and
// group) who take one subject of the study plan, each with all the subjects they take.
#include <QDialog>
#include <QStringList>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TInfAlumPorMateriasForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAlumPorMateriasForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfAlumPorMateriasForm() override;

  PanelListado Panel;
  QComboBox* AsignaturaBoxEdit;
  std::unique_ptr<data::TableDataset> AlumAsigTable;
  // The subjects of the level and course: codes and, at the same positions, names (shown).
  QStringList Codigos, Nombres;
  // The entries of the subject list, at the same positions: the name, followed by the code in
  // brackets when another subject has the same name; the code alone for a subject without a name.
  QStringList Entradas;

  // The scratch table of the listings of the pupils who take a subject, under the name given.
  static DefinicionListado Listado(const QString& tabla);

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void FiltraAsignaturas();
  void QueAsignaturasNivelCurso();
  void BotonContarClick();
  void Contar();
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
