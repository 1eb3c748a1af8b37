#pragma once
// The previous-course average of each pupil of a level: the plain mean of the values
// (NOTAS.VALOR) of the passing type-1 grades of the scoring subjects (ASIGCUR.PUNTUA) of the
// previous course, taken from every year of the centre: grades passed in the ordinary call, in
// the extraordinary call, pending subjects passed in a later course and grades earned at other
// schools (NOT_OUT / NOT_OUT2). A pupil who still has a subject of that course failed, or no grade
// of it at all, gets no average.
//
// The grades of each year are read through the record book's routine (pupils' NotasAnoAlumno),
// so that the averages, the record book and the certificates value a grade alike. The result is
// stored in ALUMNOS: NUM6 the average, NUM7 the number of grades averaged, NUM8 the religion
// grade that entered it (0 when none), so that a reader can take religion out again.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::evaluation {

struct PeticionMedias {
  QString Nivel;          // the level (at most five characters)
  QString CursoActual;    // the course the pupils are in now
  QString CursoAnterior;  // the course whose average is wanted
  int Decimales = 1;      // 1, 2 or 3: the rounding of NUM6 and NUM8 (halves away from zero)
  QString Religion;       // the religion subject; empty: DOC.INI of the data folder ("RE")
};

struct MediaAlumno {
  QString Exped;
  bool Calculada = false;  // false: NUM6, NUM7 and NUM8 are emptied
  double Media = 0;        // NUM6
  int Asignaturas = 0;     // NUM7
  double Religion = 0;     // NUM8
};

// A grade whose code is not in the type-1 scale of its level and year: neither counted nor taken
// as failed. One row of TemNMErr.
struct ErrorNotaMedia {
  QString ExpedEval;  // PadR(EXPED, 6) + the evaluation key; a grade of another school: EXPED
  QString Asig;       // followed by "(Pte)" for a pending subject and another school's grade
  QString Nota;
  QString Ano;        // first calendar year of the grade's school year
};

struct ResultadoMedias {
  QVector<MediaAlumno> Alumnos;  // in the order of the pupils asked
  QVector<ErrorNotaMedia> Errores;
  int Cambiadas = 0;        // pupils whose stored NUM6, NUM7 or NUM8 were changed
  bool Cancelada = false;   // the user said no to overwriting: nothing was stored
};

// The pupils the calculation works on: those of the current year's ALUMNOS whose NIVEL is the
// level and whose CURSO is the current course (both compared exactly, trailing blanks aside), in
// EXPED order. Pupils of other courses keep what they hold.
QStringList AlumnosDeMedia(const common::ContextoPrincipal& p, const QString& Nivel,
                           const QString& CursoActual);

// Works out the averages of the pupils `expedientes` over every year of the centre (p.IdCentro)
// up to the current one (p.Ano); writes nothing. `progreso` is told after each pupil how many are
// done. Throws the engine's error when a table cannot be read.
ResultadoMedias CalcularMediasCursoAnterior(const common::ContextoPrincipal& p,
                                            const PeticionMedias& peticion,
                                            const QStringList& expedientes,
                                            const std::function<void(int)>& progreso = {});

// Stores NUM6, NUM7 and NUM8 of each pupil in ALUMNOS of the current data folder; a pupil
// without an average has the three emptied.
void GuardarMedias(const common::ContextoPrincipal& p, const QVector<MediaAlumno>& medias);

// Of `medias`, those that differ from what ALUMNOS holds now (a pupil without an average differs
// when any of the three fields holds a value), and how many of those hold a value that would be
// overwritten or emptied.
struct CambiosMedias {
  QVector<MediaAlumno> Cambian;
  int ConValor = 0;
};
CambiosMedias MediasQueCambian(const common::ContextoPrincipal& p,
                               const QVector<MediaAlumno>& medias);

// Re-creates TemNMErr (PathTerminal) with these rows.
void EscribirErroresMedias(const common::ContextoPrincipal& p,
                           const QVector<ErrorNotaMedia>& errores);

// Asked before values already stored are overwritten: how many pupils change, and how many of
// them hold a value now. Yes stores, no leaves ALUMNOS as it was.
using ConfirmaMedias = std::function<bool(int cambian, int conValor)>;

// The whole calculation as the averages form runs it: the pupils of the level and course, their
// averages worked out, the error table re-created, and only the pupils whose figures change
// stored (after `confirmar`, when some of them hold values; without it they are stored).
// Returns what was worked out and how many pupils were changed.
ResultadoMedias CalcularYGuardarMedias(const common::ContextoPrincipal& p,
                                       const PeticionMedias& peticion,
                                       const std::function<void(int, int)>& progreso = {},
                                       const ConfirmaMedias& confirmar = {});

}  // namespace tav::evaluation
