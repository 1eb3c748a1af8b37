#pragma once
// The labels whose grade table walks the study plan of the pupil's level and course with lookups
// of their own: the vocational-cycle labels (the subject's code on official records, its course,
// the value of a grade for the mean) and the primary labels. They read the pupil's rows through
// DatosDe and work out their table with the routines of FilasAlumno.h.
#include <QHash>

#include "labels/FilasAlumno.h"
#include "labels/TEtiqBase.h"

namespace tav::labels {

class TEtiqPlan : public TEtiqBase {
  Q_OBJECT
 public:
  void PreparaEtiquetas() override;

  // The pupil's plan, subjects, pending subjects and grades.
  DatosAlumno DatosDe(const Alumno& a) const;
  const labels::Consultas& Consultas() const { return consultas_; }

 protected:
  TEtiqPlan(const ContextoEtiquetas& contexto, const QString& seccion);
  // The pupil's name as the sentences of every label write it: name, title, surnames.
  static QStringList Nombre(const Alumno& a);

 private:
  struct Acta {
    QString codigo, curso;
  };
  QHash<QString, Acta> actas_;      // ASIGCUR by NIVCURASIG
  QHash<QString, double> valores_;  // NOTAS.VALOR of the level's scale by grade code
  labels::Consultas consultas_;
};

}  // namespace tav::labels
