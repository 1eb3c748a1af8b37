#pragma once
// The vocational-cycle label (kind 8, "Ciclos Formativos"): the pupil's regime, course and cycle,
// the modules of the study plan with their ordinary and extraordinary marks (fifteen rows), and
// the mean as MediaRG asks: none, this course, or this course weighed with the one before (NUM6,
// the earlier mean, over NUM7 subjects). Every graded module counts in the mean with its best
// mark; one without any mark counts with 0, as the school's earlier labels counted it.
#include <QHash>
#include <QVector>
#include <memory>

#include "data/TableDataset.h"
#include "labels/TEtiqPlan.h"

namespace tav::labels {

class TEtiqCF : public TEtiqPlan {
  Q_OBJECT
 public:
  explicit TEtiqCF(const ContextoEtiquetas& contexto);
  void PreparaEtiquetas() override;

 protected:
  void ColocaElementos() override;
  void RellenaEtiqueta(const Alumno& a) override;

 private:
  struct Modalidad {
    QString modalidad, submodal, subsubmod;
  };
  QHash<QString, Modalidad> modalidades_;        // MODAL by NIVCUROPC
  std::unique_ptr<data::TableDataset> alumnos_;  // ALUMNOS by EXPED
  int regimen_ = -1, alumno_ = -1, curso_ = -1, ciclo_ = -1, media_ = -1;
  QVector<std::array<int, 3>> filas_;
};

// The warning that the mean of the course before is the stored one (MediaRG item 2); the three
// vocational-cycle labels show it before they build anything.
void AvisoMediaAnterior(const ContextoEtiquetas& contexto);

}  // namespace tav::labels
