#pragma once
// Parents' visits: the rules the visit forms share, without widgets. A visit (VISITAS) belongs to
// one pupil and has a number, a day, an hour "hh:mm", an office, a requester code and a result;
// its attendees are the rows of ASISTENT with its number. Visits are booked on a teacher's agenda
// of quarter-hour slots marked with his lessons (CLASPROF) and the visits already booked with him.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::pupils::visitas {

// ---- requester and relation codes ----

// The codes "1" to "9" with the texts of the drop-downs, in order.
QList<QPair<QString, QString>> Solicitantes();
// The same as the appointment form and the listings show them ("Prof. Tutor", "J. Estudios").
QList<QPair<QString, QString>> SolicitantesAgenda();

// The requester's text in each printed paper; empty for a code outside "1" to "9".
enum class Impreso {
  Alumno,   // the visits of one pupil ("profesor", "prof. Tutor")
  Carta,    // the confirmation letter, the day list and the teacher list
  Fechas,   // the list between two dates ("Profesor", "prof. Tutor")
};
QString TextoSolicitante(const QString& codigo, Impreso impreso);

// ---- keys of a visit row ----

// EXPED padded with blanks to 6, then the day as yyyymmdd.
QString ClaveExpedDia(const QString& exped, const QDate& dia);
// The day as yyyymmdd followed by the hour exactly as stored.
QString ClaveDiaHora(const QDate& dia, const QString& hora);
// "APELLIDO1 APELLIDO2, NOMBRE" of the pupil the dataset of ALUMNOS stands on.
QString NombreAlumno(const data::TableDataset& alumnos);
// Moves to the first row, in the dataset's order, whose `campo` equals `valor` once both are
// trimmed; false (and on no particular row) when none does.
bool IrA(data::TableDataset& ds, const char* campo, const QString& valor);

// What is written before every post of a visit row: refused with `mensajeSinHora` when the hour,
// trimmed, is empty or only ":"; otherwise EXPED, EXPEDDIA and DIAHORA.
void CompletarVisita(data::TableDataset& visitas, const QString& exped,
                     const QString& mensajeSinHora);
inline const QString kSinHoraVisitas =
    QStringLiteral("Datos incompletos: Falta el Día y/o la Hora de la Entrevista");
inline const QString kSinHoraPeticion =
    QStringLiteral("Datos incompletos. Falta el Día y/o la Hora de la Entrevista");

// Puts on a dataset of VISITAS the form's checks (`antes`, before every post) and the numbering
// of a new row: its number is given as it is written, under the visits' lock file, as the highest
// stored number plus one, so that two workstations booking at once never share a number.
void NumerarAlPostear(data::TableDataset& visitas, std::function<void(data::TableDataset&)> antes);

// Deletes every ASISTENT row of visit `numero` (before the visit itself is deleted).
void BorrarAsistentes(const data::Databases& bases, int numero);

// The attendees' names of a visit, each trimmed, in stored order.
QStringList NombresAsistentes(const data::Databases& bases, int numero);

// ---- the agenda ----

// The quarter-hour slots 08:00 … 18:45.
const QStringList& HorasAgenda();

// Start and end of the teaching periods defined in section "Horas" of DOC.INI: the k-th entries
// are the k-th period with a start, in key order (a period without start is skipped).
struct Periodos {
  QStringList Principios, Finales;
  static Periodos DeDocIni(const QString& pathDatos);
};

// Re-creates TempViAP of the workstation with the 44 slots (only HORA set).
void CrearTablaAgenda(const data::Databases& bases);
// The lessons (TIPO "L") of teacher `clave` on the weekday of `dia`, each with the start and end
// of its period (text "hh:mm") and what the agenda shows of it. A period the settings do not
// define is left out.
struct ClaseDelDia {
  QString Inicio, Fin, Asignatura, Grupo;
};
QList<ClaseDelDia> ClasesDelDia(const data::Databases& bases, const QString& clave,
                                const QDate& dia, const Periodos& periodos);
// Whether teacher `clave` has a lesson at slot `hora` of `dia`.
bool TieneClase(const data::Databases& bases, const QString& clave, const QDate& dia,
                const QString& hora, const Periodos& periodos);
// Marks on the agenda the lessons (TIPO "L") of teacher `clave` on the weekday of `dia`: the
// slots from the period's start to its end. A period the file does not define is ignored.
void MarcarClases(data::TableDataset& agenda, const data::Databases& bases, const QString& clave,
                  const QDate& dia, const Periodos& periodos);
// Marks on the agenda the visits of `dia` that teacher `clave` attends, on the slot of their hour.
void MarcarVisitas(data::TableDataset& agenda, const data::Databases& bases, const QString& clave,
                   const QDate& dia);
// The offices of every visit at `dia` and `hora`, as "3, 0, 5" (0 for a visit without office).
QString DespachosOcupados(const data::Databases& bases, const QDate& dia, const QString& hora);

// ---- scratch tables ----

// Deletes and re-creates a scratch table of the visits in the workstation folder (TempViA0,
// TempViA1, TempViVa, TempViC0, TempViD0, TempViD1, TempViF0, TempViF1, TempViP0, TempViP1,
// TempViM1, TempViPM; TempViAP through CrearTablaAgenda).
void CrearTabla(const data::Databases& bases, const QString& nombre);

// One row of a visit listing (TempViD1, TempViF1, TempViP1) from the visit `visita` stands on and
// its pupil (`alumno` on his row, or null when missing); the caller appends and posts.
void LlenarFilaListado(data::TableDataset& destino, const data::TableDataset& visita,
                       const data::TableDataset* alumno, Impreso impreso);

// ---- monthly counts ----

struct Recuento {
  std::array<int, 12> Meses{};  // January first
  int Total = 0;
};
// TempViM1: the visits per pupil's group (as the pupils are now) and month; a visit whose pupil
// is missing is not counted. `avance` is called once per visit.
Recuento ContarPorGrupo(const data::Databases& bases, const std::function<void()>& avance = {});
// TempViPM: per teacher (by code) and month, one count per attendee row with a teacher code whose
// visit and teacher are found.
Recuento ContarPorProfesor(const data::Databases& bases,
                           const std::function<void()>& avance = {});
// The school year's month columns: "Sep." (M9) … "Ago." (M8).
struct ColumnaMes {
  int mes;
  const char* titulo;
};
const std::array<ColumnaMes, 12>& ColumnasMeses();

}  // namespace tav::pupils::visitas
