#pragma once
// "Nº de asignaturas suspensas por evaluaciones": for one course, how many pupils of each group
// failed 0, 1, 2, … scored subjects in each evaluation of the level, with the pupils in "Éxito"
// and in "Fracaso", their total and the performance index; one group at a time, one row per
// evaluation, as numbers or as percentages of the pupils counted in the row.
//
// Every evaluation of the level is counted at once. An evaluation in which no selected pupil has
// grade rows gets no row and no number, so the later ones close up (the key of a row is the
// group followed by that number). A group none of whose pupils has grade rows in an evaluation
// with data still shows that evaluation, with empty counts and no index.
#include <QList>

#include "statistics/MarcoSuspensos.h"

namespace tav::statistics {

class TEstEva4Form : public MarcoSuspensos {
  Q_OBJECT
 public:
  explicit TEstEva4Form(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // An evaluation of the level and how many selected pupils have grade rows in it.
  struct EvaluacionContada {
    Evaluacion evaluacion;
    int alumnos = 0;
  };
  // The evaluation list of the last count (CreaListaEvaluaciones), counters included.
  const QList<EvaluacionContada>& ListaEvaluaciones() const { return Evaluaciones_; }

 protected:
  std::optional<ResultadoRecuento> Recuento(const common::Avance& avance) override;
  Cabecera CabeceraImpresion() const override;

 private:
  void CreaListaEvaluaciones(const QString& nivel, QStringList& mensajes);

  QList<EvaluacionContada> Evaluaciones_;
};

}  // namespace tav::statistics
