#pragma once
// "Alumnos y materias": the pupils of a level and course (optionally of one shift, group and
// option) enrolled in every one of up to six chosen subjects, group by group.
#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TInfAsigForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10200;
  TInfAsigForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TInfAsigForm() override;

  PanelListado Panel;
  QComboBox* OpcionBoxEdit;
  std::array<QComboBox*, 6> Asignaturas{};  // ComboBox1 .. ComboBox6
  std::unique_ptr<data::TableDataset> AlumAsigTable;

  // The subject codes of the study plan of the chosen level and course.
  QStringList ListaAsignaturas;
  // Whether the chosen level and course have a subject in the study plan.
  bool HayPlan = false;

  static DefinicionListado Listado();
  static DefinicionTabla TablaTitulo();
  // The texts of the subject boxes that are not empty, in their order.
  QStringList Elegidas() const;

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void FiltraAsignaturas();
  void QueAsignaturasNC();
  void BotonContarClick();
  void Contar();
  // Whether the pupil's codes hold every chosen subject (letter case aside).
  bool CogerAlumno(const QStringList& codigos) const;
  void BotonImprimirClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
