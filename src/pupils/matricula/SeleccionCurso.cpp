/*
 * Fills a course list with its signals blocked and looks up the groups of a chosen level and
 * course.
 */
#include "pupils/matricula/SeleccionCurso.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "pupils/matricula/MatriculaAlumnos.h"

namespace tav::pupils {

void RellenaCursosCallando(QComboBox* cursos, const QString& carpeta, const QString& nivel) {
  // Signals return to their previous state when b goes out of scope, after the list is filled.
  const QSignalBlocker b(cursos);
  RellenaLista(cursos, CursosDe(carpeta, nivel));
}

QStringList GruposElegibles(const QString& carpeta, const QString& turno, const QString& nivel,
                            const QString& curso) {
  return nivel.isEmpty() || curso.isEmpty() ? QStringList()
                                            : GruposDe(carpeta, turno, nivel, curso);
}

}  // namespace tav::pupils
