#pragma once
// The demonstration school's grades: the first evaluation of every group graded through the
// grade core, as a teacher would enter them.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "evaluation/NucleoNotas.h"

namespace tav::data {
class Databases;
}

namespace tav::demo {

// Grades, in the data folder `carpeta`, the first evaluation of each course (the first of the
// level's ordinary-period evaluations that the course has dates for) of every pupil still
// attending: the rows of the evaluation are created as the grade screens create them, each
// enrolled subject gets a grade of the level's scale (about one in seven failed; exempt and
// convalidated subjects none), each pending subject a grade too, and the card its average.
// When the folder holds no pending subjects at all, a few pupils of the upper courses get one
// (English of the course before), so that the pending grades have something to show.
// Returns the number of grades written. Must run after the pupils and their subjects exist.
int EscribirNotasDemo(const QString& carpeta);

// The steps of that writing, which the other evaluations of the year take too.
namespace notas {

struct Alumno {
  QString exped, nivel, curso;
};

// The pupils still attending (BAJA empty), in EXPED order.
QList<Alumno> AlumnosEnCurso(const data::Databases& bases);

// A fixed number from 0 to 99 for a text, the same on every machine.
int Azar(const QString& s);

// What a grade screen does on opening evaluation `claveEval` of a pupil: `listas` gets the
// level's scales (read once per level into `escalas`) and the pupil's subjects, and the missing
// rows of the evaluation are appended. False, nothing written, when the pupil has no subject.
bool PreparaEvaluacion(const data::Databases& bases, const Alumno& a, const QString& claveEval,
                       const QDate& fecha, QHash<QString, evaluation::ListasNotas>& escalas,
                       evaluation::ListasNotas& listas);

// How a subject is graded: a failing code, a passing one, or left without a grade.
enum class Resultado { Suspenso, Aprobado, SinNota };

// Writes NOT1 on the rows of `expedEval` in `tabla` (ALUMNOT or ALUMNOTP) that have none,
// through the checks a grade screen applies; exempt and convalidated subjects of ALUMNOT are
// left alone. `decide` tells for each subject which kind of code it gets. Returns the number of
// grades written.
int Califica(const data::Databases& bases, const QString& tabla, const QString& expedEval,
             const evaluation::ReglasNotas& reglas,
             const std::function<Resultado(const QString& asig)>& decide);

// Stores the card's average of the evaluation and, when `promo` is not empty, the promotion
// decision (PROMO).
void PoneMedia(const data::Databases& bases, const QString& expedEval,
               const evaluation::ListasNotas& listas, const QString& promo = QString());

}  // namespace notas

}  // namespace tav::demo
