#pragma once
// The teachers' weekly timetables (CLASPROF) and what is computed from them: the teaching load
// (PROFASIG) and the hour totals of PROFESOR. Data work only, no widgets: the timetable page, the
// teacher record, the import and the demo all come here.
//
// A timetable is a full rectangle of rows, one per day 1 … Dias and hour 1 … Horas, keyed by
// CLAVEDH = the code as stored (no padding) followed by day and hour, each right-aligned in two
// characters. Every timetable of a year has the same rectangle.
//
// The operations that change the shape of every timetable (add, insert or remove an hour) work out
// the whole new table first and then swap it in at once (common::SustituyeTabla): a timetable
// longer than the current teacher's is shifted with it, and a failure or a kill leaves every
// timetable as it was. They need CLASPROF closed by every dataset: the page closes its own first.
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

#include "common/ContextoPrincipal.h"

namespace tav::data {
class TableDataset;
}

namespace tav::staff {

inline constexpr int kMaxDias = 7;
inline constexpr int kMaxHoras = 20;

// The clipboard of timetable cells: what "Copiar Sesión" or "Cortar Sesión" took from a cell, for
// "Pegar Sesión" (the nine fields a cell holds besides its teacher, day and hour).
struct TPortaPap {
  QString ASIGNATURA, TURNO, NIVEL, CURSO, AULA, GRUPOS;
  double SESIONES = 0;
  QString TIPO, GRUPODOC;
};

// ---- keys ----

// CLAVE as stored (trailing blanks gone) followed by day and hour in the format "%2d%2d".
QString ClaveDH(const QString& clave, int dia, int hora);
// Day and hour of a key read with a code of `longitudClave` characters (0 when unreadable).
struct DiaHora {
  int Dia = 0;
  int Hora = 0;
};
DiaHora DiaHoraDeClave(const QString& claveDH, int longitudClave);

// ---- one cell ----

// One CLASPROF row, as read (texts without trailing blanks).
struct CeldaHorario {
  QString CLAVE, CLAVEDH, ASIGNATURA, TURNO, NIVEL, CURSO, AULA, GRUPOS;
  double SESIONES = 0;
  QString TIPO, GRUPODOC;

  bool Libre() const { return ASIGNATURA.isEmpty(); }
  // The nine fields of a cell (everything but the keys), as the clipboard takes them.
  TPortaPap Contenido() const;
};

// Every row of CLASPROF of folder `carpetaDatos`, in stored order (deleted rows left out).
QVector<CeldaHorario> LeeHorarios(const QString& carpetaDatos);
// The rows of one teacher (CLAVE equal to `clave`, trailing blanks aside), in CLAVEDH order.
QVector<CeldaHorario> LeeHorario(const QString& carpetaDatos, const QString& clave);

// ---- size of the timetables ----

struct Dimensiones {
  int Dias = 0;
  int Horas = 0;
};

// Highest day, and highest end hour (hour + integer part of SESIONES − 1), over `celdas` (the rows
// of one teacher). Not capped.
Dimensiones DimensionesDe(const QVector<CeldaHorario>& celdas);
// What the record takes when it opens: the size of the timetable of the teacher whose row comes
// first in CLAVEDH order, capped at 7 days and 20 hours; 0 × 0 with no timetable at all.
Dimensiones DimensionesIniciales(const QString& carpetaDatos);

// ---- the empty timetable ----

// Adds, through `clasprof` (the page's CLASPROF dataset, any range cancelled by the caller), the
// free rows (d, h) for d = 1 … Dias and h = 1 … Horas that teacher `clave` lacks, when the teacher
// has no row " 1 1". Returns the rows added. Throws the engine's error on a read-only dataset.
int CreaHorarioVacio(data::TableDataset& clasprof, const QString& clave, Dimensiones d);

// ---- the hour operations on every timetable ----

// What an hour operation did.
enum class ResultadoHora {
  Hecho,     // CLASPROF replaced, `d` updated
  Limite,    // more than 7 days or 20 hours would result: nothing changed, d.Horas = 20
  Desborde,  // another, longer timetable would pass hour 20: nothing changed
};

// Appends an empty hour after the current teacher's last one to the timetable of every teacher of
// `profesores` (the teacher table as the record shows it). A teacher with no rows gets it on 5
// days. `actual` is the current teacher; `d` the record's size, recounted from his rows.
ResultadoHora AnadeHora(const QString& carpetaDatos, const QString& actual,
                        const QStringList& profesores, Dimensiones& d);
// Inserts an empty hour at `hora` in every timetable of `profesores`: each of their rows at that
// hour or later moves one hour down (the whole timetable, however long; when a row would pass
// hour 20, nothing changes and Limite is returned).
ResultadoHora InsertaHora(const QString& carpetaDatos, const QString& actual,
                          const QStringList& profesores, int hora, Dimensiones& d);
// Removes hour `hora` from every timetable in CLASPROF (every teacher, not only `profesores`):
// the rows of that hour are deleted and every later hour moves one up. d.Horas decreases by one.
void EliminaHora(const QString& carpetaDatos, int hora, Dimensiones& d);

// ---- the substitute copy ("Impor. Horario") ----

// Copies the timetable of `sustituido` onto `sustituto` cell by cell (same day and hour; free
// cells too), and his load rows onto the substitute's (matched by subject, shift, level, course
// and group: edited, else appended). Done as one piece of work, finished at the next start when a
// kill cuts it short. A refusal names the data folder's files as the school knows them under
// `raiz`, the installation's root, when given.
void CopiaHorarioSustituto(const QString& carpetaDatos, const QString& sustituto,
                           const QString& sustituido, const core::InstallRoot* raiz = nullptr);

// ---- deleting a teacher ----

// Deletes the load (PROFASIG) and the timetable (CLASPROF) rows of teacher `clave`; part of the
// record's delete cascade. Rows already gone are no fault.
void BorraHorarioYCarga(const QString& carpetaDatos, const QString& clave);

// ---- the load and the hour totals ----

// The 21 activity buckets, in the order of their fields La … Lh, Ca … Cm.
inline constexpr int kCubetas = 21;
extern const std::array<const char*, kCubetas> kCamposCubetas;  // "La" … "Cm"

// The differences between the record's calculation and the import's.
struct OpcionesCalculo {
  // Day totals by TIPO alone ("L" → CL, "C" → CC, "O" → OC), without the direct-teaching list.
  bool DiaSoloPorTipo = false;
  // Bucket codes "GG", "RD", "TTA" in place of "G", "RDP", "TC".
  bool CodigosImportacion = false;
  // A teacher with no timetable row keeps the totals PROFESOR had.
  bool ConservarSinHorario = false;

  static OpcionesCalculo Ficha() { return {}; }
  static OpcionesCalculo Importacion() { return {true, true, true}; }
};

// One PROFASIG row.
struct FilaCarga {
  QString ASIGNATURA, TURNO, NIVEL, CURSO, GRUPO;
  double HORAS = 0;
  QString SESIONES;
  QString CLAVE;
  bool operator==(const FilaCarga&) const = default;
};

// The hour totals of one teacher (PROFESOR), days 1 … 6 Monday to Saturday.
struct TotalesHoras {
  std::array<double, 6> CL{}, CC{}, OC{};
  double TOTALL = 0, TOTALC = 0, TOTALO = 0;
  std::array<double, kCubetas> Cubetas{};
};

struct CargaProfesor {
  QVector<FilaCarga> Carga;  // in the order the rows are first met
  TotalesHoras Totales;
  bool SinHorario = true;  // no timetable row at all
};

// The calculation: the load and totals of teacher `clave` from his timetable rows `celdas`,
// starting from the load rows `cargaPrevia` (the record empties the load first and passes none).
CargaProfesor CalculaCarga(const QString& clave, const QVector<CeldaHorario>& celdas,
                           const OpcionesCalculo& opciones = {},
                           const QVector<FilaCarga>& cargaPrevia = {});

// The text a cell of `s` sessions adds to PROFASIG.SESIONES: the number with a decimal comma,
// followed by "½" when it is not whole ("1", "0,5½").
QString TextoSesiones(double s);

// Writes the totals into the current row of `profesor` (edited unless already being edited) and
// posts it. Sunday fields are left alone.
void EscribeTotales(data::TableDataset& profesor, const TotalesHoras& t);

// "&Recalcular horas": recomputes the current teacher of `profesor` (the record's PROFESOR
// dataset, of the data folder of `principal`) from his timetable: his PROFASIG rows replaced, his
// totals written and posted. Throws the engine's error before any change on a read-only dataset.
void CalcularHoras(common::ContextoPrincipal& principal, data::TableDataset& profesor);

// The same for every teacher of PROFESOR in `carpetaDatos` (the demo, after writing timetables).
void CalcularHorasTodos(const QString& carpetaDatos,
                        const OpcionesCalculo& opciones = OpcionesCalculo::Ficha());

}  // namespace tav::staff
