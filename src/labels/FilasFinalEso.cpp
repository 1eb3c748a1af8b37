/*
 * Builds a pupil's table in up to four passes over the years he was enrolled in: ordinary marks,
 * extraordinary marks, then the pending subjects' ordinary and extraordinary ones. Each pass
 * writes over the cells of those before it, so the order of the passes and of the years decides
 * which mark is printed. Rows are handed out by Fila as subjects are first met, and all passes
 * share them through Codigos.
 */
#include "labels/FilasFinalEso.h"

#include <vector>

#include "common/Clipper.h"
#include "data/Rows.h"
#include "labels/CursosFinalEso.h"

namespace tav::labels {

using common::Clipper::PadR;
using common::Clipper::RTrim;

// Codes are compared by their first five characters, so longer codes that begin alike share a row.
// The whole table is searched for the code before a free row is taken; otherwise a subject could
// get two rows.
int FilasFinalEso::Fila(const QString& codigo) {
  const QString c = codigo.left(5);
  for (int i = 0; i < kFilas; ++i)
    if (Codigos[i] == c) return i;
  for (int i = 0; i < kFilas; ++i)
    if (Codigos[i].isEmpty()) {
      Codigos[i] = c;
      return i;
    }
  return -1;
}

namespace {

// The NOT1 of the first grade row of the subject under the key; null when there is none.
QString Nota(data::TableDataset& notas, const QString& exped, const QString& eval,
             const QString& asig) {
  // The key follows the index layout, six places for the pupil and three for the evaluation,
  // without trailing blanks: "123" and "1" give "123   1".
  const QString clave = RTrim(PadR(exped, 6) + PadR(eval, 3));
  for (data::TableDataset& n : data::walk(notas, QStringLiteral("EXPEDEVAL"), clave))
    if (data::text(n, QStringLiteral("ASIG")) == asig) {
      const QString nota = data::text(n, QStringLiteral("NOT1"));
      // A null field is turned into an empty text, so that null keeps its one meaning for the
      // caller: no grade row.
      return nota.isNull() ? QStringLiteral("") : nota;
    }
  return {};
}

struct Ano {
  CursoFinalEso* curso;
  QString cursoAlumno;
  int columna;  // 1, 2 or 3 for the second, third and current year's columns; -1 none
};

}  // namespace

void RellenaFinalEso(CursosFinalEso& cursos, const EleccionFinalEso& e, const QString& exped,
                     FilasFinalEso& filas) {
  // The table is cleared first, so the same object can serve one pupil after another.
  for (auto& fila : filas.Celdas) fila.fill(QStringLiteral(" "));
  filas.Codigos.fill(QString());

  // The years the pupil was enrolled in, oldest first, and the column of each.
  std::vector<Ano> anos;
  auto& lista = cursos.Cursos();
  for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
    CursoFinalEso& c = **it;
    if (!c.Alumnos->findKey(exped)) continue;
    // CURSO is read from the row findKey has just found, so the two calls must stay in this order.
    const QString curso = data::text(*c.Alumnos, QStringLiteral("CURSO"));
    int columna = -1;
    // The current year is tested first and takes column 3 whatever the course. Two earlier years
    // in the same course share a column, and the later one's marks win there.
    if (&c == lista.front().get())
      columna = 3;
    else if (curso == e.Curso3)
      columna = 2;
    else if (curso == e.Curso2)
      columna = 1;
    anos.push_back({&c, curso, columna});
  }

  // The subjects and their marks; a later year writes over an earlier one.
  auto notas = [&](const QString& tipo, const QString& elegida, bool soloConNota) {
    for (const Ano& a : anos) {
      const QString eval = cursos.Evaluacion(*a.curso, e.Nivel, a.cursoAlumno, tipo, elegida);
      for (data::TableDataset& m :
           data::walk(*a.curso->Asignaturas, QStringLiteral("EXPED"), exped)) {
        const QString asig = data::text(m, QStringLiteral("ASIG"));
        const int r = filas.Fila(asig);
        if (r < 0) continue;
        filas.Celdas[r][0] = u' ' + e.NombreAsignatura(asig);
        // The name is already written at this point, so a year without a column still lists its
        // subjects.
        if (a.columna < 0) continue;
        const QString nota = Nota(*a.curso->Notas, exped, eval, asig);
        // In the ordinary pass a blank mark replaces what an earlier year left; in the
        // extraordinary pass it is skipped, so the ordinary mark stays.
        if (nota.isNull() || (soloConNota && nota.isEmpty())) continue;
        filas.Celdas[r][a.columna] = e.DescripcionNota(nota);
      }
    }
  };
  // Pending subjects: their marks go to the column of the course they belong to.
  auto pendientes = [&](const QString& tipo, const QString& elegida) {
    for (const Ano& a : anos) {
      // The pending tables are null when the years were opened without them.
      if (!a.curso->Pendientes) continue;
      const QString eval = cursos.Evaluacion(*a.curso, e.Nivel, a.cursoAlumno, tipo, elegida);
      for (data::TableDataset& m :
           data::walk(*a.curso->Pendientes, QStringLiteral("EXPED"), exped)) {
        const QString asig = data::text(m, QStringLiteral("ASIG"));
        const int r = filas.Fila(asig);
        if (r < 0) continue;
        filas.Celdas[r][0] = u' ' + e.NombreAsignatura(asig);
        const QString clave = RTrim(PadR(exped, 6) + PadR(eval, 3));
        for (data::TableDataset& n :
             data::walk(*a.curso->NotasPendientes, QStringLiteral("EXPEDEVAL"), clave)) {
          if (data::text(n, QStringLiteral("ASIG")) != asig) continue;
          const QString curso = data::text(n, QStringLiteral("CURSO"));
          const QString nota = data::text(n, QStringLiteral("NOT1"));
          // Course "2" goes to column 1 and "3" to column 2; a mark of any other course is not
          // shown. The break below ends the search at the subject's first grade row, even if its
          // mark was blank.
          if (!nota.isEmpty() && (curso == QLatin1String("2") || curso == QLatin1String("3")))
            filas.Celdas[r][curso == QLatin1String("2") ? 1 : 2] = e.DescripcionNota(nota);
          break;
        }
      }
    }
  };

  notas(QStringLiteral("O"), e.EvalJunio, false);
  if (!e.Extraordinaria) return;
  notas(QStringLiteral("E"), e.EvalSept, true);
  pendientes(QStringLiteral("O"), e.EvalJunio);
  pendientes(QStringLiteral("E"), e.EvalSept);
}

}  // namespace tav::labels
