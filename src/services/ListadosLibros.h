#pragma once
// What the two listings of pupils and their textbooks share: whether a pupil has a book (the
// billing line of concept 5 with key EXPED + "5" + the book's number), the pupils of a level and
// course, and the pupil's columns of their work tables.
#include <QString>
#include <QVector>
#include <memory>

#include "dbf/Types.h"

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::services {

// `facturac` is open on the tag EXPEDCC.
bool TieneLibro(data::TableDataset& facturac, const QString& exped, int numero);

// ALUMNOS in EXPED order, read-only, filtered to the level and course.
std::unique_ptr<data::TableDataset> AlumnosDelCurso(common::ContextoPrincipal& p,
                                                    const QString& nivel, const QString& curso);
// EXPED C 6, ALUMNO C 45, TURNO C 1, NIVEL C 5, CURSO C 3, GRUPO C 2.
QVector<dbf::FieldDef> CamposAlumno();
// The current pupil into those fields of the current row of `destino` (in edit or insert mode).
void CopiaAlumno(data::TableDataset& destino, const data::TableDataset& alumnos);

}  // namespace tav::services
