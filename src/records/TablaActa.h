#pragma once
// The work table of the official records, TEMPACTA.DBF of the workstation folder: deleted and
// re-created by one builder for each record prepared, one row per pupil in the order of the tag
// NOMBRE, read by the record forms. Its layouts are table definitions (worktables/TEMPACTA_G,
// _P and _F). Besides grade texts, a grade cell holds one of the codes below.
//
// The builders never drop anything silently: a subject a pupil takes that has no column in the
// layout, and a graded pending subject with no cell left, are listed in the result's warnings.
#include <QString>
#include <QStringList>
#include <memory>

#include "data/TableDataset.h"
#include "records/DatosActa.h"

namespace tav::data {
class Databases;
}  // namespace tav::data

namespace tav::records {

class EscalaNotas;

inline const QString kTablaActa = QStringLiteral("TEMPACTA");

// Cell codes.
inline const QString kNoCursa = QStringLiteral(":::");  // the pupil does not take the subject
inline const QString kExenta = QStringLiteral("Exe");
inline const QString kConvalidada = QStringLiteral("Cnv");
inline const QString kDiversificacion = QStringLiteral("PD");  // JUNI50 of the general layout

enum class Disposicion {
  General,     // records of a group (layout G)
  Pendientes,  // the pending-subjects record (layout P)
  Ciclos,      // the vocational-training records (layout F)
};

// Subject columns of its own each layout carries: the general layout keeps its cells 41 to 50
// for the pupil's pending subjects.
int ColumnasPropias(Disposicion disposicion);
// Cells of pending subjects in the general layout (JUNI41..JUNI50, SEPT41..SEPT50).
inline constexpr int kCeldasPendientes = 10;
inline constexpr int kPrimeraCeldaPendiente = 41;
inline constexpr int kAnchoPend = 50;  // the text of the pending subjects

// The key of a pupil's rows of one evaluation in ALUMNOT, ALUMOBS and ALUMNOTP.
QString ClaveEvaluacion(const QString& exped, const QString& eval);
// The pupil of the current row of ALUMNOS as the records name him: trimmed surnames, ", ", name;
// and, for NOMBREC, one blank and the name particle (TTO) with a blank before that.
QString NombreActa(const data::TableDataset& alumno);
QString NombreConParticula(const data::TableDataset& alumno);

// The work table's field of cell n of a kind of cell ("JUNI", "SEPT", "ORDFIN"…): "JUNI7".
inline QString CampoCelda(const char* prefijo, int n) {
  return QString::fromLatin1(prefijo) + QString::number(n);
}

// Deletes TEMPACTA of the workstation folder and creates it empty in `disposicion`'s layout;
// gives it open for writing, in the order of the tag NOMBRE.
std::unique_ptr<data::TableDataset> CrearTablaActa(const data::Databases& bases,
                                                   Disposicion disposicion);

// A grade cell: for each code given (the grade of kind 1, then of kinds 2 and 3 where the record
// prints three), its text in the level's scale cut to `ancho` and filled with blanks to it, so
// that every column of the cell starts where the readers look for it. An empty code gives a
// column of blanks.
QString CeldaNota(const EscalaNotas& escala, const QStringList& codigos, int ancho);

// What a builder leaves besides the table.
struct ResultadoTabla {
  QString error;       // set when no record is to be printed: the reason, for a message box
  QStringList avisos;  // what the record could not place, one line per pupil
};

// Records of a group (kinds 1 to 8 and 14 to 32): the pupils of the class who are not withdrawn,
// of the option when one is given, each subject column with its cell, the promotion and council
// decision, and up to ten graded pending subjects.
ResultadoTabla GenerarActaGeneral(const data::Databases& bases, const DatosActa& datos,
                                  const Diversificacion& diversificacion);
// The pending-subjects record (kind 9): the pupils of the course (of the group, when one is
// given) with the grades of their pending subjects of course `CursoPend`.
ResultadoTabla GenerarActaPendientes(const data::Databases& bases, const DatosActa& datos);
// The vocational-training records (kinds 10 to 13): up to four evaluations by kind.
ResultadoTabla GenerarActaCiclos(const data::Databases& bases, const DatosActa& datos);

}  // namespace tav::records
