/*
 * Gives the listings of pupils and textbooks their common pieces: the pupils to walk, the columns
 * that hold a pupil, the copy of one pupil into those columns, and the test for one book.
 * `CamposAlumno` and `CopiaAlumno` go together: a field added to one needs its place in the other.
 */
#include "services/ListadosLibros.h"

#include "common/ContextoPrincipal.h"
#include "data/Condition.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "services/AsignacionLibros.h"

namespace tav::services {

using data::Condition;
using data::TableDataset;
using dbf::FieldDef;

// The search moves `facturac` to the line it finds. The concept is read only after a hit, and a
// line with the same key but another concept does not count as a book.
bool TieneLibro(TableDataset& facturac, const QString& exped, int numero) {
  return facturac.findKey(ClaveLibro(exped, numero)) &&
         facturac.field(QStringLiteral("CONCEPTO"))->asInteger() == 5;
}

std::unique_ptr<TableDataset> AlumnosDelCurso(common::ContextoPrincipal& p, const QString& nivel,
                                              const QString& curso) {
  std::unique_ptr<TableDataset> alumnos(
      TableDataset::openOn(&p.Bases, nullptr, data::kTavDatos, QStringLiteral("ALUMNOS"),
                           QStringLiteral("EXPED"), {.readOnly = true}));
  // Both conditions must hold, as the same course code may occur in more than one level.
  alumnos->setFilter(Condition::all({Condition::equal(QStringLiteral("NIVEL"), nivel),
                                     Condition::equal(QStringLiteral("CURSO"), curso)}));
  return alumnos;
}

QVector<FieldDef> CamposAlumno() {
  return {FieldDef::C(QStringLiteral("EXPED"), 6), FieldDef::C(QStringLiteral("ALUMNO"), 45),
          FieldDef::C(QStringLiteral("TURNO"), 1), FieldDef::C(QStringLiteral("NIVEL"), 5),
          FieldDef::C(QStringLiteral("CURSO"), 3), FieldDef::C(QStringLiteral("GRUPO"), 2)};
}

void CopiaAlumno(TableDataset& destino, const TableDataset& alumnos) {
  for (const char* c : {"EXPED", "TURNO", "NIVEL", "CURSO", "GRUPO"})
    destino.field(QString::fromLatin1(c))->setValue(data::text(alumnos, c).trimmed());
  // The full name is built from three trimmed fields and cut to 45, the width `CamposAlumno` gives
  // the column.
  destino.field(QStringLiteral("ALUMNO"))
      ->setValue(NombreMovimiento(data::text(alumnos, "APELLIDO1").trimmed(),
                                  data::text(alumnos, "APELLIDO2").trimmed(),
                                  data::text(alumnos, "NOMBRE").trimmed())
                     .left(45));
}

}  // namespace tav::services
