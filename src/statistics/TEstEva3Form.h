#pragma once
// "Resultados Académicos ": for one evaluation of a course, one row per scored subject with the
// failing grades it got in each group of the course (a column per group, in the sorted group
// list; a group without failures keeps its empty column) and its totals of failures, passes and
// graded marks; as numbers or as percentages of the subject's graded marks. Optionally only the
// pupils who came from one school of origin in one entry year. All groups show at once: there is
// no stepping.
//
// The evaluation is checked before the panel: a level without evaluations, or a level,
// evaluation and course without a date in EVALDATE, is said and the count goes on.
#include "statistics/MarcoEstadistica.h"

class QLabel;
class QSpinBox;

namespace tav::statistics {

class TEstEva3Form : public MarcoEstadistica {
  Q_OBJECT
 public:
  explicit TEstEva3Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void ComboBoxColegiosChange();
  // The frame's count, then this form's captions over the result.
  void Contar(const common::Avance& avance = {});
  void BotonContarClick();
  void BotonCommutarClick();

  // At most this many group columns: NOT24, NOT25 and TOTAL hold the totals.
  static constexpr int kMaxGrupos = kColumnasNota - 2;

  QComboBox* ComboBoxColegios;
  QSpinBox* CursoIngresoEdit;
  QLabel* CursoIngresoLabel;

 protected:
  std::optional<ResultadoRecuento> Recuento(const common::Avance& avance) override;
  Cabecera CabeceraImpresion() const override;

 private:
  void PonRotulos();
  // Whether the pupil passes the school-of-origin filter of the panel.
  bool DelColegio(const AlumnoSeleccionado& alumno) const;
};

}  // namespace tav::statistics
