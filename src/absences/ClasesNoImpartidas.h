#pragma once
// The lessons a group's pupils did not receive over a period, per pupil and per pupil and
// subject, under four causes: the pupil was absent (FALT_A, the absence row's periods), a teacher
// of the pupil's subject was absent and not substituted (FALT_P, the timetable slot's sessions on
// that weekday), the pupil was at an activity in school time (FALT_Ea, one per lesson hour) or a
// teacher of the pupil's subject accompanied an activity the pupil did not take part in (FALT_Ep,
// one per lesson hour). The same lesson may count under several causes.
//
// The hours the pupil should have received (MAX) are, per subject, the study plan's weekly hours
// times the weeks of the span from the first day up to today (the most school days of any
// weekday from Monday to Friday); NI is the total not received as a percentage of them, left
// empty when there are no hours to relate it to.
//
// Everything is read once into memory and the results written to the scratch tables TempFT
// (per pupil), TempFT2 (per pupil and subject), TempHT (hours per subject), TempAFA (per pupil,
// subject and day) and TempAFP (per lesson of an absent teacher) of the workstation folder,
// re-created on every calculation.
#include <QDate>
#include <QString>
#include <QStringList>

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::absences {

struct SeleccionClases {
  QString turno, nivel, curso, grupo;
  QDate desde, hasta;
};

struct ResultadoClases {
  int alumnos = 0;
  int semanas = 0;
  QStringList avisos;  // timetable rows whose weekday cannot be read, one per row and absence
};

ResultadoClases CalcularClasesNoImpartidas(const common::ContextoPrincipal& Principal,
                                           const SeleccionClases& seleccion);

// The footer of one pupil's subjects: the sums of FALT_A, FALT_P, FALT_Ea, FALT_Ep, FALT_T and
// MAX over the pupil's TempFT2 rows, and NI as sum(FALT_T) × 100 / sum(MAX) (none without hours).
struct PieAlumno {
  double a = 0, p = 0, ea = 0, ep = 0, t = 0, max = 0;
  bool hayPorcentaje = false;
  double ni = 0;
};
PieAlumno PieDeAlumno(const data::TableDataset& tempFt2Alumno);

}  // namespace tav::absences
