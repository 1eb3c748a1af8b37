#pragma once
// The ".dtg" file of the group generator: the pupils of one course, with the subjects and the
// study plan of the course, handed to the outside tool, and the groups and subject divisions it
// gives back. The layout is the tool's: fixed-width fields in the Windows single-byte code page,
// filled with zero bytes, and 255 for an absent value.
#include <QByteArray>
#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

namespace tav::data {
class Databases;
}

namespace tav::exchange {

// A record of the file has room for this many subjects.
inline constexpr int kAsignaturasDtg = 20;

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

// ----- Reading the file back -----

struct RegistroDtg {
  QString Nombre;                                // as in the file
  QString Grupo;                                 // " " when the tool gave none
  QVector<QPair<QString, QString>> Asignaturas;  // code and division of each slot with a code
};

// The pupil records of a file. Throws core::UserError "Archivo de datos inadecuado" when the
// file does not start as a group-generator file or is shorter than its header announces.
QVector<RegistroDtg> LeerFicheroDtg(const QByteArray& fichero);

// The surnames and name of a file name, split at its commas.
struct PartesNombre {
  QString Apellido1, Apellido2, Nombre;
};
PartesNombre PartirNombreDtg(const QString& nombre);

// The changes one file would make, worked out before anything is written.
struct PlanDtg {
  struct Cambio {
    QString Exped;
    QString Grupo;
    QVector<QPair<QString, QString>> Asignaturas;
    bool cambiaGrupo = false;
    int divisiones = 0;  // ALUMASG rows whose division changes
  };
  QVector<Cambio> Cambios;                // one per matched record
  QStringList SinCoincidencia, Ambiguos;  // names of the file
  int alumnosQueCambian() const;
};

// Matches each record to the one pupil whose surnames and name equal the record's, without
// regard to case or to surrounding and repeated blanks; a name matching no pupil, or several,
// changes nothing and is reported.
PlanDtg PlanificarDtg(const data::Databases& bases, const QVector<RegistroDtg>& registros);

// Writes the plan: GRUPO (with the pupil's stored keys) and each subject's division.
void AplicarDtg(const data::Databases& bases, const PlanDtg& plan);

// The closing text: matched, unmatched and ambiguous counts, with the names left out.
QString ResumenDtg(const PlanDtg& plan);

}  // namespace tav::exchange
