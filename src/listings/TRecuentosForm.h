#pragma once
// "Nº de alumnos por Asignaturas": for one level and course, how many pupils of each group take
// each subject, the pupils narrowed by shift, option, sex, repeating and up to six subjects they
// must all take.
#include <QDialog>
#include <QStringList>
#include <array>
#include <memory>

#include "KitListados.h"

namespace tav::listings {

class TRecuentosForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 10300;
  static constexpr int kMaxGrupos = 25;
  TRecuentosForm(common::ContextoPrincipal& Principal, QWidget* parent = nullptr);
  ~TRecuentosForm() override;

  PanelListado Panel;
  QComboBox* OpcionBoxEdit;
  QComboBox* SexoComboBox;
  QComboBox* RepitenComboBox1;
  std::array<QComboBox*, 6> Asignaturas{};  // ComboBox1 .. ComboBox6
  std::unique_ptr<data::TableDataset> AlumAsigTable;

  // The working lists: groups of the counted pupils, the subjects of the level and course (codes
  // and, at the same positions, names) and the codes of the pupil being examined.
  QStringList ListaGrupos, ListaCodigos, ListaNombres, ListaAlumno;

  static DefinicionTabla Tabla();

  void FormCreate();
  void NivelBoxEditChange();
  void CursoBoxEditChange();
  void FiltraAsignaturas();
  // Fills the code and name lists for the chosen level and course; whether any subject was found.
  bool QueAsignaturasNC();
  void BotonContarClick();
  void Contar();
  void CrearListaAsigAlumno(const QString& exped);
  bool CumpleCondiciones() const;
  void BotonImprimirClick();

 private:
  // The pupil test on the current row of `alumno` (already in the chosen shift, level and
  // course); fills the pupil list when the row's own conditions hold.
  bool PasaAlumno(const data::TableDataset& alumno);
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::listings
