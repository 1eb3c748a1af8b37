#pragma once
// The labels of ESO, the initial vocational courses and Bachillerato under the 2002 law (kinds 15
// to 22): the sentence that names the pupil, the school year, the regime and the modality, the
// subjects of the study plan grouped by the type of the pupil's enrolment (common, then the
// specific, optional and other groups under their headings) with their ordinary and
// extraordinary grades, and, when asked, the pending subjects.
#include <QVector>

#include "labels/TEtiqBase.h"

namespace tav::labels {

class TEtiqLOCE : public TEtiqBase {
  Q_OBJECT
 public:
  explicit TEtiqLOCE(const ContextoEtiquetas& contexto);

 protected:
  void ColocaElementos() override;
  void RellenaEtiqueta(const Alumno& a) override;
  // The pending subjects count in the pass/fail choice of second-year Bachillerato.
  bool PendientesEnFiltro() const override { return Seleccion.Tipo == 22; }

 private:
  static constexpr int kFilas = 16;
  // The course word of the kind as its key of the section names it (T2 to T5).
  QString PalabraCurso() const;
  // The regime word of a REGIMEN code.
  QString Regimen(const QString& codigo) const;
  // Row r (from 1) when it is still in the table.
  void PonFila(int r, const QString& asignatura, const QString& junio = {},
               const QString& septiembre = {});

  int frase_ = -1;
  QVector<int> asignatura_, junio_, septiembre_;
};

}  // namespace tav::labels
