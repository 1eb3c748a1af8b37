#pragma once
// Evaluation minutes: for one group and one evaluation, the scratch tables the minute ("Actilla")
// and the report ("Informe") print.
//   TemActi0  one row: the group, the evaluation, its date, the tutor, the group's subjects
//             (A0 ..) with how many pupils failed (sA) and passed (aA) each and the percentage of
//             failures (pA), and how many pupils failed k subjects (nS0 .. nS4, nS5 five or more)
//             with their percentage of the group (pS);
//   TemActi1  one row per pupil: the grade of each subject (An_C the abbreviation of NOT1, An_A
//             NOT2, An_G NOT3, An_S 9 passed / 1 failed), the earlier evaluations of each subject
//             (EvsAntAsign), the pending subjects, the reprimands and absences up to the
//             evaluation's date and within its period, and the number of failed subjects.
// Subject n of TemActi1 is the subject in field An of TemActi0.
#include <QDate>
#include <QString>
#include <QStringList>

#include "NucleoNotas.h"

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Databases;
}

namespace tav::evaluation {

inline const QString kTemActi0 = QStringLiteral("TemActi0");
inline const QString kTemActi1 = QStringLiteral("TemActi1");
// Subject slots of a minute, and the fields the tables have for them (A0 .. A47).
inline constexpr int kHuecosActa = 47;
inline constexpr int kCamposActa = 48;
// The characters each subject's earlier grades have in TemActi1 (EvsAntAsig0 ..).
inline constexpr int kAnchoEvalsAnteriores = 50;

// What choosing an evaluation sets for a minute.
struct EvaluacionActa {
  bool nivelDefinido = false;  // the level has evaluations at all
  QString claveEval;           // PadR(CLAVE, 3); empty when no row has the description
  ClavesEvaluacion claves;     // the level's last "O" and last "E", in table order
  QDate fechaEval;             // the evaluation's date for the course
  QDate fechaDesde;            // the start of its period
  QStringList evalsAnteriores;  // each earlier evaluation's key, trimmed
};

// The evaluation of `descripcion` for the level and course of the school year that begins in
// `ano`. The period starts on 1 September, raised to the date of each earlier evaluation of the
// course met in key order whose date rises and stays before the chosen one's. Without a date row
// for the course the evaluation has no date.
EvaluacionActa EligeEvaluacionActa(const data::Databases& bases, const QString& nivel,
                                   const QString& curso, const QString& descripcion, int ano);

// The descriptions of the level's evaluations that have a date row for the course, in the order
// of the level's index.
QStringList EvaluacionesActa(const data::Databases& bases, const QString& nivel,
                             const QString& curso);
// The groups of the attending pupils of shift, level and course, sorted.
QStringList GruposActa(const data::Databases& bases, const QString& turno, const QString& nivel,
                       const QString& curso);

struct SeleccionActa {
  QString turno, nivel, curso, grupo;
  QString descripcion;  // the evaluation as chosen
  EvaluacionActa eval;
};

struct ResultadoActa {
  // Why the group was not done, or what its minute could not show.
  QStringList mensajes;
  QStringList asignaturas;  // the subjects of the minute, A0 onwards
  int alumnos = 0;
  bool escrita = false;  // both tables were written
  bool hecho() const { return escrita; }
};

// Both scratch tables afresh for one group (withdrawn pupils left out). A group without pupils
// or without subjects, or whose pupils take more subjects than the tables hold (kHuecosActa),
// gives its messages and leaves the tables as they were. Every earlier evaluation is shown; when
// a subject's earlier grades do not fit their field (kAnchoEvalsAnteriores), the minute is made
// with the first ones and a message says so.
ResultadoActa GeneraActa(const common::ContextoPrincipal& principal, const SeleccionActa& s);

}  // namespace tav::evaluation
