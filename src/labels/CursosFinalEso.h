#pragma once
// The school years an end-of-ESO label reads: the current one and up to nine earlier years of the
// same school, most recent first, as the workstation's list of school years gives them. Each
// year's pupils, subjects and grades are opened from its own data folder; a year whose folder is
// gone (a year deleted by hand, a folder on a disk no longer mounted) is left out with a warning
// instead of stopping the labels.
//
// The grade rows of a year are read under that year's own evaluation codes: the current year
// under the evaluations chosen in the dialog, an earlier year under its final ordinary (or
// extraordinary) evaluation for the course the pupil took, as that year's EVALUACI and EVALDATE
// define it. Evaluation codes are each year's own: the same code may name another evaluation, or
// nothing, in another year.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "data/TableDataset.h"

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::labels {

struct CursoFinalEso {
  int Ano = 0;
  QString Carpeta;  // host path
  std::unique_ptr<data::TableDataset> Alumnos, Asignaturas, Notas, Pendientes, NotasPendientes;
  // Evaluation codes by type ("O", "E") and course, found once.
  QHash<QString, QString> Evaluaciones;
};

class CursosFinalEso {
 public:
  // Opens the years of p.IdCentro ending with p.Ano (at most `maximo`). `pendientes`: also the
  // pending-subject tables. Throws nothing for a missing earlier year: it is listed in Avisos().
  // Encontrado() is false when the list of years has no row for the current year.
  CursosFinalEso(const common::ContextoPrincipal& p, bool pendientes, int maximo = 10);
  ~CursosFinalEso();

  bool Encontrado() const { return encontrado_; }
  // Year 1 the current one, then the earlier ones, most recent first.
  std::vector<std::unique_ptr<CursoFinalEso>>& Cursos() { return cursos_; }
  const QStringList& Avisos() const { return avisos_; }

  // The evaluation code whose grades count for a pupil of level `nivel`, course `curso` in year
  // `c`: `elegida` (the dialog's choice) for the current year; for an earlier year that year's
  // evaluation of type `tipo` ("O" ordinary, "E" extraordinary) dated for that course, else of
  // that type at all, else `elegida` when the year has none of that type.
  QString Evaluacion(CursoFinalEso& c, const QString& nivel, const QString& curso,
                     const QString& tipo, const QString& elegida) const;

 private:
  const common::ContextoPrincipal& p_;
  std::vector<std::unique_ptr<CursoFinalEso>> cursos_;
  QStringList avisos_;
  bool encontrado_ = false;
};

}  // namespace tav::labels
