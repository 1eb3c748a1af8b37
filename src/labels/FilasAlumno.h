#pragma once
// The grade tables of the vocational-cycle and primary labels for one pupil, worked out from the
// rows the label form read for him: the study plan of his level and course, his subjects, his
// pending subjects and his grades. The form places the result in its report; nothing here reads a
// table, so each rule is seen on rows written in the test itself.
//
// The study plan is walked in its order; for each subject the pupil's rows of it are scanned from
// the first: an annulled row ends the subject without a line; a row of an exempt, validated or
// (in the cycles) not-scored subject takes a line and lets the scan go on, so that a subject the
// pupil holds twice takes a second line; a graded row takes a line and ends the subject.
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

#include "labels/TEtiqBase.h"

namespace tav::labels {

struct DatosAlumno {
  QString Nivel, Curso;            // the pupil's
  QVector<AsignaturaPlan> Plan;    // of his level and course, in ORDEN order
  QVector<Matricula> Asignaturas;  // ALUMASG, stored order
  QVector<Matricula> Pendientes;   // ALUMASGP, stored order
  // NOT1 of the first grade row of the subject under the evaluation (ALUMNOT; ALUMNOTP for the
  // pending one); a null text when there is none.
  std::function<QString(const QString&eval, const QString&asig)> Nota, NotaPendiente;
};

// The lookups of the label form (current year's tables).
struct Consultas {
  std::function<QString(const QString& asig)> NombreAsignatura;
  std::function<QString(const QString& nota)> DescripcionNota;
  std::function<double(const QString& nota)> ValorNota;  // 0 when the scale lacks it
  // COD_ACTA and ID_CURSO of the plan row of level+course and subject; COD_ACTA is the subject's
  // code when there is no row or it is empty.
  std::function<QString(const QString&nivCur, const QString&asig)> CodigoActa, IdCurso;
  std::function<bool(const QString& nivCur, const QString& asig)> VerEnActas;
};

// Captions of a grade table: Celdas[row][column], empty when nothing is written.
template <int Filas, int Columnas>
using Tabla = std::array<std::array<QString, Columnas>, Filas>;

// "Ciclos Formativos": name, ordinary and extraordinary marks of up to 15 subjects, and the sum
// and count of the best mark of each graded subject. A graded subject without any mark row counts
// with 0: the mean is the old labels' one and the school's figures must not change.
struct FilasCF {
  Tabla<15, 3> Celdas;
  double Suma = 0;
  int Cuenta = 0;
};
FilasCF RellenaCF(const DatosAlumno& a, const Consultas& c, const QString& evalJunio,
                  const QString& evalSept);

// The mean printed under the grades for MediaRG's item `modo` (0 none, 1 this course, 2 this
// course and the one before, NUM6 being the earlier mean of NUM7 subjects); none when its divisor
// would be 0.
std::optional<double> MediaCF(int modo, const FilasCF& f, double num6, double num7);

// "Ciclos Formativos (Matrícula)": official code, name and course of up to 10 subjects, the
// current ones first and then the pending ones (without marks) in the rows left. An annulled
// pending subject takes no row; the ones after it still do.
Tabla<10, 3> RellenaCFMatricula(const DatosAlumno& a, const Consultas& c);

// "Ciclos Formativos (Calificaciones)": official code, course, ordinary and extraordinary marks of
// up to 10 subjects, the current ones and then the pending ones with their marks.
Tabla<10, 4> RellenaCFCalif(const DatosAlumno& a, const Consultas& c, const QString& evalJunio,
                            const QString& evalSept);

// The primary labels: area and result of up to 10 areas, for the ordinary evaluation; every listed
// area takes a result, scored or not. `loce`: the result is the grade's description as every
// label prints it; otherwise the older labels' " " + description.
Tabla<10, 2> RellenaPrimaria(const DatosAlumno& a, const Consultas& c, const QString& evalJunio,
                             bool loce);

}  // namespace tav::labels
