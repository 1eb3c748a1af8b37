#pragma once
// The grade table of an end-of-ESO label for one pupil: 20 rows, one per subject the pupil took
// in the stage (a subject keeps its row whichever year it comes from), and four columns: the
// subject's name, the marks of the year of the second course, of the third course and of the
// current year.
#include <QString>
#include <array>
#include <functional>

namespace tav::labels {

class CursosFinalEso;

struct FilasFinalEso {
  static constexpr int kFilas = 20;
  std::array<QString, kFilas> Codigos;
  std::array<std::array<QString, 4>, kFilas> Celdas;  // name, second, third, current

  // The row of the subject: the one that holds its code, else the first empty one, which takes
  // it; -1 when all 20 hold other subjects.
  int Fila(const QString& codigo);
};

// What the filling reads of the selection and the lookups of the current year.
struct EleccionFinalEso {
  QString Nivel, Curso2, Curso3, EvalJunio, EvalSept;
  bool Extraordinaria = false;  // the extraordinary marks and pending subjects too
  std::function<QString(const QString&)> NombreAsignatura, DescripcionNota;
};

// Fills `filas` for the pupil `exped` over the years, oldest first. A year in which the pupil
// took neither the second nor the third course (the first course, say) lists its subjects without
// marks; its marks never go into another year's column.
void RellenaFinalEso(CursosFinalEso& cursos, const EleccionFinalEso& e, const QString& exped,
                     FilasFinalEso& filas);

}  // namespace tav::labels
