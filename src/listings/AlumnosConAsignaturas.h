#pragma once
// The listings of every pupil of a level, or of a level and course, with the codes of his
// subjects: the rows they write and the title table they print under.
#include <QString>

#include "KitListados.h"

namespace tav::listings {

// The pupil's fields of the scratch row, and ASIGNATUR: his subject codes, blank-separated.
void EscribirAlumnoConAsignaturas(data::TableDataset& alumAsig, const data::TableDataset& alumno,
                                  dbf::Record& fila);

// The one-row title table `nombre`: TITULO C50, TURNO C1, NIVEL C5, CURSO C3.
DefinicionTabla TablaTituloNivelCurso(const QString& nombre);

}  // namespace tav::listings
