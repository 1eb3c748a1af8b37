#pragma once
// The report card's content for one pupil: the grade grids (grades, subject observations,
// general observations, general comments) and the grade chart of a designed report card, filled
// at print time from the pupil's subjects and grades, the selection's evaluations and columns,
// and the group's averages. The runner makes one per run and calls Rellenar for each pupil's
// band before it prints.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "SeleccionInforme.h"
#include "report/Report.h"

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::designer {

class ContenidoBoletin {
 public:
  // Opens what the run reads (once for the whole run) and loads the printed captions.
  ContenidoBoletin(const common::ContextoPrincipal& principal, const SeleccionInforme& seleccion);
  ~ContenidoBoletin();

  // Fills, among `elementos` (a copy of the band being printed), the last grid of each kind and
  // the first chart, for the pupil whose ALUMNOS row is given by `campo` (field name → value as
  // read). Does nothing when no evaluation slot is filled.
  void Rellenar(std::vector<report::Element>& elementos,
                const std::function<QVariant(const QString& campo)>& campo);

  // Messages gathered during the run, each once ("ERROR de BÚSQUEDA. Reconstruir índices").
  QStringList Avisos() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace tav::designer
