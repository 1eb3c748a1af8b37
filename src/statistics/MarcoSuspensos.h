#pragma once
// What the two failed-subjects statistics share on top of the family's frame: the legend of the
// performance index under the grid, the two lists a count needs (the course's subjects with their
// PUNTUA flags and the level's failing codes, both built before either is tested), the grid's
// columns (the distribution up to the highest number of failed subjects found, then "Éxito",
// "Fracaso", "T.Alum" and "I.Rend") and the headings "0 s." .. "12 s." of the printed header.
// The counting rules themselves are in IndiceRendimiento.h.
#include <QString>
#include <QStringList>
#include <optional>

#include "statistics/IndiceRendimiento.h"
#include "statistics/MarcoEstadistica.h"

class QLabel;

namespace tav::statistics {

inline const QString kSinEvaluaciones = QStringLiteral("No se han definido Evaluaciones para el Nivel");

class MarcoSuspensos : public MarcoEstadistica {
  Q_OBJECT
 public:
  QLabel* Label2;
  QLabel* Label7;

  // The highest number of failed subjects of the last count (0 before one).
  int MaxSuspensas() const { return MaxSuspensas_; }

 protected:
  MarcoSuspensos(common::ContextoPrincipal& principal, const DescripcionMarco& descripcion,
                 QWidget* parent);

  // The course's subject list and the failing-grade list, both built and their messages shown
  // (with `mas`, the messages of another list built with them); the rule on success, or nothing
  // when one of them (or `otraVacia`) came out empty.
  std::optional<ReglaSuspensos> CreaListas(const Seleccion& s, const QStringList& mas = {},
                                           bool otraVacia = false);
  // A count's result: its groups and the grid's columns after the first one, ASIG under `titulo`
  // `ancho` wide, for distributions up to `maxSuspensas` failed subjects.
  ResultadoRecuento ResultadoSuspensos(const QStringList& grupos, const QString& titulo, int ancho,
                              int maxSuspensas);
  // TempEst1 as counted and TempEst2 from it.
  void Escribe(const TablaRecuento& tabla) const;

 private:
  int MaxSuspensas_ = 0;
};

}  // namespace tav::statistics
