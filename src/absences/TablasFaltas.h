#pragma once
// The absence work tables of the workstation folder, which describe the absences of one
// selection (a group, or one pupil) over a range of days:
//   TEMPFA0  the selection (shift, level, course, group, record number, the two days as text);
//   TEMPFA1  one line of totals per pupil with counted absences, numbered by ORDEN;
//   TEMPFA2  one line per counted absence row inside the range;
//   TEMPFA4  the totals per pupil and subject inside the range.
// The absence listings and the letters to families print them, and the report cards read them.
//
// Counting: a FALTASA row stands for FALTA periods (n). It counts n as absence, and n again as
// lateness, expulsion or justified for each of those marks it carries. A row with n of 0 or less
// counts nothing at all, whatever its marks.
//
// The four tables are replaced together: they are built in a staging folder beside them and
// moved into place as one piece of work (common/Reconstruccion.h). A run killed half-way is
// finished, or dropped, by the next run, by CrearTempFa* and at the program's start, so nobody
// reads the selection of one run beside the lines of another.
//
// The folder's own listings, letters and statistics fill and read these tables; the other folders
// reach only their filling and re-creation, through the public header (the report cards read
// TEMPFA1).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include "absences/Absences.h"
#include "common/Reconstruccion.h"
#include "dbf/Types.h"

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}
class QComboBox;
class QWidget;

namespace tav::absences {

// ---- the absence work tables (TEMPFA0, TEMPFA1, TEMPFA2, TEMPFA4 of the workstation folder) ----

// Packs the table of the workstation folder named Tabla ("TEMPACTA.DBF"). A table that cannot be
// opened exclusively throws the engine's error; a failed pack shows "Error en compresión de "
// + Tabla + "." over Propietario.
void CompactarTabla(const common::ContextoPrincipal& Principal, const QString& Tabla,
                    QWidget* Propietario = nullptr);

inline const QString kTempFa0 = QStringLiteral("TEMPFA0");
inline const QString kTempFa1 = QStringLiteral("TEMPFA1");
inline const QString kTempFa2 = QStringLiteral("TEMPFA2");
inline const QString kTempFa4 = QStringLiteral("TEMPFA4");

// The definitions of the four tables (fields and tags).
dbf::TableDef DefinicionTempFa0();
dbf::TableDef DefinicionTempFa1();
dbf::TableDef DefinicionTempFa2();
dbf::TableDef DefinicionTempFa4();

void CrearTempFa4(const common::ContextoPrincipal& Principal);

// Whether the signed-in user may list or write to the families of the selection: the group
// (common::GrupoPermitido), or the group of the pupil with that record number when one is given
// (a number of no pupil passes: there is nothing to print).
bool SeleccionPermitida(const common::ContextoPrincipal& Principal, const QString& Turno,
                        const QString& Nivel, const QString& Curso, const QString& Grupo,
                        const QString& Exped);
// The message that refuses a selection SeleccionPermitida does not allow.
inline const QString kGrupoNoPermitido =
    QStringLiteral("El usuario actual no tiene permitido el acceso a este grupo");

// GenerarTablasFaltas with a hook called after each step of the swap that puts the new tables
// in place (common::SustituyeTabla), so that a test can cut a run short at any of them.
ResultadoTablasFaltas GenerarTablasFaltas(const common::ContextoPrincipal& Principal,
                                          const QString& Turno, const QString& Nivel,
                                          const QString& Curso, const QString& Grupo,
                                          const QString& Exped, const QDate& Desde,
                                          const QDate& Hasta,
                                          const common::PasoReconstruccion& TrasPaso);

// A pupil's name as the work tables and the letters write it: APELLIDO1 + " " + APELLIDO2 + ", "
// + NOMBRE of the row of ALUMNOS the dataset stands on.
QString NombreAlumno(const data::TableDataset& Alumnos);

// ---- the selection boxes of the listing and letter dialogs ----

// Makes Elementos the items of a drop-down list; the choice stays when it is among them, else
// the list is left with none.
void PonerElementos(QComboBox* Lista, const QStringList& Elementos);

}  // namespace tav::absences
