#pragma once
// The preparation of an official record: the dialog's choices become the record's parameters,
// the class is checked, the subjects that become the record's columns are worked out, the
// evaluation's date is found, and the builder of the kind fills the work table. It runs before
// every print or preview of a record; when it refuses, DatosActa.Cancelado is set, the result
// says why, and nothing is to be printed.
#include <QString>
#include <QStringList>

#include "records/DatosActa.h"

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::records {

// Refusals and notices.
inline const QString kDatosIncompletos = QStringLiteral("Datos incompletos");
inline const QString kClaseSinAlumnos =
    QStringLiteral("El Turno/Nivel/Curso/Grupo/Opción indicado no existe o no tiene alumnos");
inline const QString kNivelCursoSinAsignaturas =
    QStringLiteral("El Turno/Nivel/Curso/Grupo/Opción indicado no existe");
inline const QString kSinAsignaturasDeActa = QStringLiteral(
    "No se han definido Asignaturas para este Nivel/Curso/Opción o ninguna tiene marcado el "
    "campo \"Ver Acta\"");

struct ResultadoPreparacion {
  QString mensaje;     // why nothing is to be printed; empty when the work table is ready
  QStringList avisos;  // what the record could not place, to show before printing
};

// The whole step, for the choices of the dialog. The work table is rebuilt only when the
// preparation goes through; a refusal leaves the previous one as it was.
ResultadoPreparacion PrepararDatosActa(const data::Databases& bases, const EleccionActa& eleccion,
                                       DatosActa& datos);

// Whether the class (of the option, when one is given) has a pupil, withdrawn ones included.
bool GrupoConAlumnos(const data::Databases& bases, const DatosActa& datos);

// Fills AsigActa, AsigPuntua and NumAsig: the level and course's subjects marked for records in
// their study-plan order, filtered by the diversification areas, then those that no pupil of the
// class takes (or has pending, for the pending-subjects record) left out; the newer-law kinds
// keep them all. Returns why the record cannot be made, or an empty text.
QString CargarAsignaturasActa(const data::Databases& bases, DatosActa& datos,
                              const Diversificacion& diversificacion);

// A pupil's subjects that are not annulled, in table order (`asignaturas` is ALUMASG on EXPED),
// and his pending subjects of course `cursoPend` (`pendientes` is ALUMASGP on EXPED).
QStringList AsignaturasAlumno(data::TableDataset& asignaturas, const QString& exped);
QStringList PendientesAlumno(data::TableDataset& pendientes, const QString& exped,
                             const QString& cursoPend);

// The column (1-based) of the first entry of AsigActa equal to `codigo`; 0 when none.
int PosicionAsignatura(const DatosActa& datos, const QString& codigo);

}  // namespace tav::records
