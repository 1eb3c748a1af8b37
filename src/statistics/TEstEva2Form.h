#pragma once
// "Suspensos por asignaturas y evaluaciones": for the pupils of one course, how many failing
// grades each scored subject got in each group in every evaluation of the level, side by side,
// and what share of the subject's graded marks in that evaluation they are; one group at a time.
//
// The evaluations with a grade row of a selected pupil become the columns NOT1..NOTk, in the
// level's order (an evaluation nobody was graded in has none, the others close up); the graded
// marks of column r, the denominators, stand in NOT(25 - k + r) at the far end of the row and are
// not shown. A graded mark is a non-blank grade of a scored subject of the course; it fails when
// its code is among the level's failing codes of type 1, whatever else it is.
#include "statistics/MarcoEstadistica.h"

namespace tav::statistics {

class TEstEva2Form : public MarcoEstadistica {
  Q_OBJECT
 public:
  explicit TEstEva2Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The evaluation keys of the level (CreaListaEvaluaciones) and those that became columns, as
  // the last count left them.
  const QStringList& Evaluaciones() const { return Evaluaciones_; }
  const QStringList& ColumnasEvaluacion() const { return Columnas_; }

  // At most this many evaluation columns, so that the failures and their denominators never
  // share a field.
  static constexpr int kMaxEvaluaciones = kColumnasNota / 2;

 protected:
  std::optional<ResultadoRecuento> Recuento(const common::Avance& avance) override;

 private:
  // The CLAVE of every EVALUACI row of the level, in index order; the message when none.
  QStringList CreaListaEvaluaciones(const QString& nivel, QStringList& mensajes) const;

  QStringList Evaluaciones_;
  QStringList Columnas_;
};

}  // namespace tav::statistics
