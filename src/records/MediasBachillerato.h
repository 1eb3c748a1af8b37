#pragma once
// The final averages of a second-course Bachillerato pupil, with and without religion, as every
// Bachillerato record prints them: this course's grades joined to the previous course's average.
// Each average is worked out in full and rounded once (a value rounded twice can come out one
// step higher); the records differ only in the decimals, in what their rows call a subject not
// taken and in how they mark a pupil proposed for the degree.
#include <QHash>
#include <QString>
#include <QVector>

#include "records/MarcoActa.h"
#include "records/TablaActa.h"

namespace tav::data {
class Databases;
}

namespace tav::records {

struct ReglaMedias {
  int decimales = 1;                          // rounded once to this, halves away from zero
  QString propuesto = QStringLiteral("S");    // PROMO of a pupil proposed for the degree
  QString noCursa = kNoCursa;                 // the mark of a subject not taken in the rows
};

// `calculadas` is false when the record prints no figures (a pupil not proposed, or with three
// graded subjects or fewer).
struct MediasBachillerato {
  bool calculadas = false;
  double conReligion = 0, sinReligion = 0;
};

// The averages of one row over its first `columnas` subject columns. A column takes part when it
// has a subject that is not the study activity and is either religion or scored; it counts with
// the higher of its June and September values, and counts among the graded subjects unless the
// pupil does not take it, is exempt or had it validated. A cell left empty in both evaluations is
// no grade: it neither counts nor adds. `mediaAnterior` over `asignaturasAnterior` subjects and
// `religionAnterior` (0 when none) are the previous course's.
MediasBachillerato CalcularMedias(const MarcoActa& marco, const FilaActa& fila, int columnas,
                                  double mediaAnterior, double asignaturasAnterior,
                                  double religionAnterior, const ReglaMedias& regla = {});

// Halves away from zero, to `decimales`.
double RedondeaMedia(double valor, int decimales);

// The previous course of a pupil, from ALUMNOS: NUM6 the average, NUM7 its subjects, NUM8 the
// religion grade (0 when none). A pupil without a row counts as all three 0.
struct CursoAnterior {
  double media = 0, asignaturas = 0, religion = 0;
};
// By EXPED, for the pupils of `filas`.
QHash<QString, CursoAnterior> CursosAnteriores(const data::Databases& bases,
                                               const QVector<FilaActa>& filas);

}  // namespace tav::records
