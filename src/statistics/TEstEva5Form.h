#pragma once
// "Nº de asignaturas suspensas por grupos": for one evaluation of a course, how many pupils of
// each group failed 0, 1, 2, … scored subjects, with the pupils in "Éxito" and in "Fracaso", their
// total and the performance index; every group at once, one row per group key (shift, level,
// course and group), as numbers or as percentages of the pupils counted in the row.
//
// The caption of a row does not carry the shift, so two shifts sharing a group letter show two
// rows of the same caption. A group whose selected pupils have no grade rows in the evaluation
// keeps its row, with empty counts and no index.
#include "statistics/MarcoSuspensos.h"

namespace tav::statistics {

class TEstEva5Form : public MarcoSuspensos {
  Q_OBJECT
 public:
  explicit TEstEva5Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

 protected:
  std::optional<ResultadoRecuento> Recuento(const common::Avance& avance) override;
};

}  // namespace tav::statistics
