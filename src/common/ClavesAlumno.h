#pragma once
// The stored keys of a pupil row of ALUMNOS, which every other part of the program reads to order
// and find pupils: TNCG (shift, level, course, group), AAN (surnames and name, blank-separated)
// and TNCGAAN (both run together). One routine computes them for every writer of ALUMNOS (the
// pupil record, enrolment, group changes, the demo), so that they never disagree.
#include <QString>

namespace tav::dbf {
class Record;
}
namespace tav::data {
class TableDataset;
}

namespace tav::common {

// The values the keys are made of, as read from the row (trailing blanks are dropped here).
struct ValoresAlumno {
  QString Turno, Nivel, Curso, Grupo, Apellido1, Apellido2, Nombre;
};

struct ClavesAlumno {
  QString TNCG;     // Turno+Nivel+Curso+Grupo, cut at 11
  QString AAN;      // Apellido1 + " " + Apellido2 + " " + Nombre, cut at 50
  QString TNCGAAN;  // Turno+Nivel+Curso+Grupo+Apellido1+Apellido2+Nombre, cut at 61

  static ClavesAlumno De(const ValoresAlumno& v);
};

// The stand-in document number of a pupil saved without one: EXPED+CURSO+NIVEL+GRUPO (trailing
// blanks dropped), cut at the 10 characters of DNI.
QString DniProvisional(const QString& Exped, const QString& Curso, const QString& Nivel,
                       const QString& Grupo);

// Writes into the pupil row being edited: EXPED without surrounding blanks, TNCG, AAN, TNCGAAN,
// and the stand-in DNI when DNI is empty. The dataset must be in edit or insert state.
void EscribeClavesAlumno(tav::data::TableDataset& Alumnos);
// The same on a row image (writers that append straight to the table).
void EscribeClavesAlumno(tav::dbf::Record& Alumno);

// Whether a pupil of record number `Exped` (its whole number: "1" is not "10") is in `Alumnos`,
// open on its EXPED tag; the dataset is left on that pupil when he is. What a pending record
// names is checked with it before anything of the record is written.
bool HayAlumno(tav::data::TableDataset& Alumnos, const QString& Exped);

}  // namespace tav::common
