#pragma once
// "Notas en Asignaturas por Cursos": for one evaluation of a course, how many grades of each
// grade code every scored subject got in each group, as numbers or as percentages of the
// subject's grades in that group, one group at a time.
//
// Pass 1 over the selected pupils finds the groups and which subjects and grade codes occur
// (any grade row counts there, scored or not) and keeps the grades it read; pass 2 counts,
// from those, the grades of scored subjects whose code has a column. A subject nobody was graded in gets no row and a code nobody got
// no column; a code given only in subjects that are not scored keeps its (empty) column.
#include "statistics/MarcoEstadistica.h"

namespace tav::statistics {

class TEstEva1Form : public MarcoEstadistica {
  Q_OBJECT
 public:
  explicit TEstEva1Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The working lists of the last count, as the count left them.
  const AsignaturasCurso& Asignaturas() const { return Asignaturas_; }
  const CodigosNota& CodigosNotas() const { return Codigos_; }

 protected:
  std::optional<ResultadoRecuento> Recuento(const common::Avance& avance) override;

 private:
  AsignaturasCurso Asignaturas_;
  CodigosNota Codigos_;
};

}  // namespace tav::statistics
