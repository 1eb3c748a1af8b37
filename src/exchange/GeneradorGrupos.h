#pragma once
// The ".dtg" file of the group generator: the pupils of one course, with the subjects and the
// study plan of the course, handed to the outside tool, and the groups and subject divisions it
// gives back. The layout is the tool's: fixed-width fields in the Windows single-byte code page,
// filled with zero bytes, and 255 for an absent value.
#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <functional>

#include "exchange/LecturaDtg.h"

namespace tav::core {
class InstallRoot;
}
namespace tav::data {
class Databases;
}

namespace tav::exchange {

struct AlumnoDtg {
  QString Exped;
  QString Apellido1, Apellido2, Nombre;
  QString Curso, Grupo, Opcion;
  bool Repite = false;
  QDate FeNac;
  QVector<QPair<QString, QString>> Asignaturas;  // code and division, in ALUMASG order
};

struct DatosDtg {
  QVector<QPair<QString, QString>> Asignaturas;  // name and code of every ASIGNOM row
  QString Curso;                                 // the course as chosen in the window
  QVector<QPair<QString, QString>> Plan;         // ID_CURSO and CODASIG of the course's plan
  QVector<AlumnoDtg> Alumnos;
  QChar Base = QLatin1Char('A');  // the first group and division letter
};

// Writes `texto` in the file's code page, then zero bytes up to `ancho` (0: no filler); a longer
// text is cut to the field.
QByteArray CampoDtg(const QString& texto, int ancho);

// The name as the file carries it: "APELLIDO1, APELLIDO2, NOMBRE", cut to 50 characters.
QString NombreDtg(const QString& apellido1, const QString& apellido2, const QString& nombre);

// The "age" the tool reads: the difference of the years, one more once the birth month is past.
// It is not the completed age, but the tool was built on this figure, so it is kept as it is.
// 255 when the birth date is missing.
std::uint8_t EdadDtg(const QDate& nacimiento, const QDate& hoy);

// The base of the group letters: "1" or "a" when that value is the most common group of the
// course, otherwise "A".
QChar BaseGruposDtg(const QStringList& grupos);

// The whole file. `avisos` receives the pupils whose subjects did not fit the record.
QByteArray FicheroDtg(const DatosDtg& datos, const QDate& hoy, QStringList* avisos = nullptr);

// Reads what the file needs from the year's tables (`TavDatos`): the pupils of shift, level and
// course (and of the year, when `ano` is not empty), in the table's natural order.
DatosDtg LeerDatosDtg(const data::Databases& bases, const QString& turno, const QString& nivel,
                      const QString& curso, const QString& ano);

// The file a name chosen in the window stands for: "-" (none chosen) is refused with "Nombre de
// archivo erróneo", a name without an extension gets ".dtg", another extension is refused with
// "Extensión de archivo erróneo" (core::UserError).
QString RutaDtg(const QString& elegido);

// The changes one file would make, worked out and checked before anything is written.
struct PlanDtg {
  struct Cambio {
    QString Exped;
    QString Grupo;                                 // the pupil's group after the import
    QVector<QPair<QString, QString>> Asignaturas;  // the subjects whose division changes, and it
    bool cambiaGrupo = false;
    int divisiones() const { return int(Asignaturas.size()); }
    bool cambia() const { return cambiaGrupo || !Asignaturas.isEmpty(); }
  };
  QVector<Cambio> Cambios;                // one per matched record
  QStringList SinCoincidencia, Ambiguos;  // names of the file
  // What makes the file unfit, one line each (record, pupil, value): a group that is no letter
  // or digit, a division that is no letter. Any of them refuses the file whole.
  QStringList Errores;
  // The groups the file opens in a course that has none of that name yet (no pupil and no
  // teaching load in it), by course as the user reads it ("1º ESO turno D").
  QMap<QString, QStringList> GruposNuevos;
  int alumnosQueCambian() const;
};

// Matches each record to the one pupil whose surnames and name equal the record's, without
// regard to case or to surrounding and repeated blanks; a name matching no pupil, or several,
// changes nothing and is reported. A record without a group (byte 255) leaves the pupil's group
// as it is. A group is any letter or digit; those the pupil's shift, level and course do not have
// yet (no pupil in it, no teaching load naming it in PROFASIG) are listed as new.
PlanDtg PlanificarDtg(const data::Databases& bases, const QVector<RegistroDtg>& registros);

// The text that refuses a file with errors: nothing has been written.
QString RechazoDtg(const PlanDtg& plan);

// The kind of the recorded work of an import, and its arguments: one per pupil that changes,
// the record number, the group and each subject with its new division, separated by tabs. Only
// what redoes the work: no path, no name.
const QString& TipoTrabajoDtg();
QStringList ArgumentosDtg(const PlanDtg& plan);

// Writes the plan as one recorded piece of work of the data folder `carpetaDatos`: the rows are
// locked (all, or an error and nothing written), the work is recorded, then GRUPO (with the
// pupil's stored keys) and each division are written. A kill in between is finished at the next
// start by AplicarArgumentosDtg. `trasAlumno(n)` is told after the n-th pupil is written (tests).
// Refuses a plan with errors (core::UserError); a refusal names the data folder's files as the
// school knows them under `raiz`, the installation's root, when given.
void AplicarDtg(const data::Databases& bases, const QString& carpetaDatos, const PlanDtg& plan,
                const std::function<void(int)>& trasAlumno = {},
                const core::InstallRoot* raiz = nullptr);

// Writes what ArgumentosDtg recorded; writing it again changes nothing more.
void AplicarArgumentosDtg(const data::Databases& bases, const QStringList& argumentos);

// The text of the question and of the closing message: pupils changed, unchanged and refused
// (unmatched and ambiguous, with the names left out), and the groups new to their course.
QString ResumenDtg(const PlanDtg& plan);

}  // namespace tav::exchange
