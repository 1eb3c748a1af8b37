#pragma once
// The calculated fields a report card or a pupil label can show beside the pupil's own fields:
// the school's data, the pupil's full name and tutor, the absence totals of TEMPFA1, the last
// evaluation and the promotion and guidance decisions in it. Every table they read is opened
// once for the run and searched by key for each pupil.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "FiltroAlumnos.h"
#include "SeleccionInforme.h"

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::designer {

struct CampoCalculado {
  QString Nombre;
  int Tamano;
};

// The 28 fields, in the order they are added to the pupil table, each with its size.
const std::vector<CampoCalculado>& CamposCalculadosAlumno();

// The last evaluation's description (EVALUACI of the level) and date (EVALDATE of the level and
// course), kept in the selection cut to 25 characters; a look-up that finds nothing leaves the
// earlier values.
void BuscarUltimaEvaluacion(const common::ContextoPrincipal& principal, SeleccionInforme& s);

// The absence period of a report card: from 1 January 1901 (built as a date, never read from a
// text in the machine's date format) to `hoy`; each filled evaluation slot that the level has in
// turn moves the end to its date (when EVALDATE has one for the course), and the start to the end
// before it when an earlier slot was taken.
std::pair<QDate, QDate> PeriodoFaltas(const common::ContextoPrincipal& principal,
                                      const SeleccionInforme& s, const QDate& hoy);

class CamposAlumno {
 public:
  // `conFaltas`: the absence totals are read from TEMPFA1 of the workstation folder (report
  // cards, which fill it before they run); without it they stay empty.
  CamposAlumno(const common::ContextoPrincipal& principal, const SeleccionInforme& s,
               bool conFaltas);
  ~CamposAlumno();
  CamposAlumno(const CamposAlumno&) = delete;
  CamposAlumno& operator=(const CamposAlumno&) = delete;

  // The values of the pupil whose fields `campo` gives, by field name, each cut to its size; a
  // field that finds nothing is empty.
  QHash<QString, QString> Valores(const CampoAlumno& campo);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace tav::designer
