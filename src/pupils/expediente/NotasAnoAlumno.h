#pragma once
// A pupil's grades of one school year, read from that year's own data folder, and the school
// years of the centre in which the pupil was enrolled. The record book's "Notas" tab and the
// certificates both read grades through here, so that every printed document of a pupil agrees:
// the same subjects, the same grade texts and values, the same exemptions and the same averages.
//
// Everything of a year comes from that year's tables (ALUMNOS, ALUMASG, ALUMASGP, ALUMNOT,
// ALUMNOTP, ALUMOBS, NOTAS, ASIGCUR, ASIGNOM, NIVCUR, NIVELES, CENTRO, EVALUACI, EVALDATE), opened
// read-only by path: an exemption or an annulled pending subject of 2023 is the one recorded in
// 2023, never today's. Nothing of any year is written.
//
// The year's grades as other folders read them (NotasAno, LectorAno, EscalaYPlan) are declared
// in pupils/Pupils.h; this header adds what only the record book and the certificates ask.
#include <QString>
#include <QStringList>
#include <QVector>

#include "pupils/Pupils.h"

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

struct AnosDelAlumno {
  QVector<AnoDelAlumno> Anos;  // oldest first
  // One line per year folder that could not be read ("2023-24: <the engine's error>"); that year
  // is left out and the others are still listed.
  QStringList Notas;
};

// Every year of the current centre (p.IdCentro) whose ALUMNOS holds Exped, oldest first.
AnosDelAlumno AnosDelAlumnoEnCentro(const common::ContextoPrincipal& p, const QString& Exped);

// The first evaluation of level Nivel, in the order of EVALUACI's tag NIVEL, whose TIPO is Tipo
// ("O" final ordinary, "E" final extraordinary) and which has an EVALDATE row for Curso. Throws
// the engine's error when the tables cannot be opened.
EvaluacionCurso EvalKeyAndDateForCourse(const QString& Carpeta, const QString& Nivel,
                                        const QString& Curso, const QString& Tipo);

// The grades of pupil Exped in the year whose data folder is Carpeta. Throws the engine's error
// when a table of the year cannot be opened, and a UserError "No existe índice NivTipClav en
// NOTAS.MDX en <folder>..." when the year's grade scale lacks that index (a year carried over
// from the old program without its indexes rebuilt).
NotasAno LeerNotasAno(const QString& Carpeta, int Ano, const QString& Exped,
                      const OpcionesNotasAno& Opciones = {});

// One subject as it enters an average.
struct NotaParaMedia {
  QString Asig;
  double Valor = 0;
  bool Aprobada = false;
  bool Puntua = false;
  QString Exenta;  // "E"/"C": out of every average, religion included
};

struct Medias {
  double SinReligion = 0;  // 0 when no subject counts
  double ConReligion = 0;  // 0 when religion was not graded (or was exempt)
  bool HayReligion = false;
  bool Suspenso = false;   // some subject not passed: both averages are 0
};

// The averages of one course: subjects that count (PUNTUA) and are neither exempt nor validated
// add their value; religion (code Religion, compared trimmed) adds only to the average with
// religion whatever its PUNTUA; any subject not passed makes both averages 0. Rounded to two
// decimals, halves away from zero.
Medias CalcularMedias(const QVector<NotaParaMedia>& notas, const QString& Religion);

}  // namespace tav::pupils
