/*
 * Adds a pupil's subject codes to his listing row and defines the title table.
 */
#include "AlumnosConAsignaturas.h"

#include "data/TableDataset.h"
#include "dbf/Table.h"

namespace tav::listings {

using dbf::FieldDef;

// alumAsig must be ordered by EXPED, as the codes are found by key; a pupil without subjects gets
// an empty ASIGNATUR.
void EscribirAlumnoConAsignaturas(data::TableDataset& alumAsig, const data::TableDataset& alumno,
                                  dbf::Record& fila) {
  EscribirAlumno(alumno, fila);
  fila.setValue(QStringLiteral("ASIGNATUR"),
                AsignaturasAlumno(alumAsig, data::text(alumno, QStringLiteral("EXPED"))).join(u' '));
}

DefinicionTabla TablaTituloNivelCurso(const QString& nombre) {
  return {nombre,
          {FieldDef::C("TITULO", 50), FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5),
           FieldDef::C("CURSO", 3)},
          {}};
}

}  // namespace tav::listings
