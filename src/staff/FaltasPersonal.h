#pragma once
// What the attendance of the teachers (FALTASP) and of the non-teaching staff (FALTASND) do
// alike: the causes of an absence and their texts, the key CLAVEFECHA, the rule every saved row
// follows, the view of one person's rows in one month, the period dialogs and the walk over the
// days of a period, the removal of a period, and the printout's tables.
//
// Both tables hold one row per person and day, keyed by CLAVE (four characters, as typed) and
// indexed by CLAVE, FECHA and CLAVEFECHA. A person has one row per day: the save refuses a second
// (kDiaRepetido), and the period insertion updates the day's row wherever it is.
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

#include "dbf/Types.h"
#include "staff/CalculosPersonal.h"
#include "ui/DbChoice.h"

class QComboBox;
class QDialog;
class QGridLayout;
class QWidget;

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data
namespace tav::ui {
class DateLineEdit;
}

namespace tav::staff {

// ---- causes ----

// "A" to "F" for teachers; the non-teaching staff adds "G" (personal-matter days, "moscosos")
// and "H" (compensation). The period dialog offers "A" to "F" with texts of its own.
ui::ChoiceList CausasFormulario(bool conNoDocentes);  // shown, stored code
ui::ChoiceList CausasPeriodo();
// The longer text of the printouts; empty for an empty or unknown code (and for "G"/"H" when
// `conNoDocentes` is false).
QString CausaImpresa(const QString& codigo, bool conNoDocentes);

inline constexpr const char* kFaltaSinCausa =
    "Es obligado introducir la causa de la Falta Justificada";
inline constexpr const char* kDiaRepetido =
    "Ya hay una fila de esa persona para ese día: modifíquela en lugar de añadir otra";
// The code of the personal-matter days, counted apart in the staff's summary.
inline constexpr const char* kCausaMoscosos = "G";

// ---- keys and texts ----

// CLAVE padded with blanks to four characters, then the date as yyyymmdd: "AB  20261005".
QString ClaveFecha(const QString& clave, const QDate& fecha);
// The weekday and the day of the month, as the forms label a row: "Lunes, 5".
QString TextoDia(const QDate& fecha);
// A number in its shortest decimal form with a decimal comma: "12", "12,5", "0,25".
QString NumeroCorto(double valor);

// ---- the rows ----

// Before a row of either table is saved: a justified absence needs a cause (kFaltaSinCausa,
// the row stays in editing); then CLAVE becomes `clave` and CLAVEFECHA is built from it.
void AntesDeGuardar(data::TableDataset& faltas, const QString& clave);

// The view (a dataset on tag CLAVE) restricted to `clave`'s rows dated inside month `mes` of
// year `ano`, both ends included. A month outside 1..12 shows none of the person's rows.
void RestringeAlMes(data::TableDataset& vista, const QString& clave, int mes, int ano);
// Every row of `clave`, whatever its date (the totals and the summary), read afresh.
void RestringeAPersona(data::TableDataset& todas, const QString& clave);

// Adds or updates one row of `clave` for each day from `desde` to `hasta`, both included: the
// view (RestringeAlMes) is widened to all of the person's rows, and for each day that `incluir`
// accepts, the person's row of that day (by CLAVEFECHA, in whatever month) is edited, or else a
// new row is started; `rellena` writes the day's values and the row is saved. An error stops the
// walk where it happened, with the earlier days saved. Returns the number of rows saved. The
// caller restricts the view to its month again.
int IncluyePeriodo(data::TableDataset& vista, const QString& clave, const QDate& desde,
                   const QDate& hasta, const std::function<bool(const QDate&)>& incluir,
                   const std::function<void(data::TableDataset&, const QDate&)>& rellena);

// The record numbers of every row of `clave` dated from `desde` to `hasta`, both included, in
// whatever month; the view is left widened to all of the person's rows.
QVector<std::uint32_t> FilasDelPeriodo(data::TableDataset& vista, const QString& clave,
                                       const QDate& desde, const QDate& hasta);
// Deletes those rows (FilasDelPeriodo) through the view. Returns the rows deleted. The caller
// restricts the view to its month again.
int BorraPeriodo(data::TableDataset& vista, const QVector<std::uint32_t>& filas);
// "Borrar Periodo" once the period is chosen: the person's rows of the period are counted, the
// user is asked with the count ("No hay faltas en ese periodo" when none) and they are deleted.
// Returns the rows deleted. The caller restricts the view to its month again.
int QuitaPeriodo(QWidget* padre, data::TableDataset& vista, const QString& clave,
                 const QDate& desde, const QDate& hasta);

// ---- the period dialogs ----

// How a form shows a dialog it opens: modally unless a test answers it.
using MuestraDialogo = std::function<int(QDialog&)>;

// What "Incluir Periodo" asks before it writes every day of a period, and "Borrar Periodo" (the two
// dates only) before it deletes: filled by TPeriodoForm or TQuitarPeriodoForm when "Aceptar" is
// pressed. Cancelado is set by every other way out, and then nothing else is handed over.
struct PeriodoFaltas {
  QDate Desde, Hasta;
  bool Justificada = false, Justificante = false, Huelga = false, Sustituido = false;
  QString Causa, Sustitucion, Observaciones;
  bool Cancelado = false;
};

// The two dates both dialogs start with: the first day of the current month and today, labelled
// "Desde el ..." and "Hasta el ...", put in row `fila` of `rejilla`.
struct FechasPeriodo {
  ui::DateLineEdit* Desde;
  ui::DateLineEdit* Hasta;
};
FechasPeriodo CreaFechasPeriodo(QDialog* dialogo, QGridLayout* rejilla, int fila);
// Whether the first day is not after the last; otherwise "Intervalo temporal incorrecto" is
// shown over the dialog, which stays open. A date not typed right counts as wrong.
bool IntervaloCorrecto(QDialog* dialogo, const FechasPeriodo& fechas);

// Shows TPeriodoForm (or TQuitarPeriodoForm) over `propietario` and frees it; the result is in
// `periodo`. True when the dialog was accepted.
bool PidePeriodo(PeriodoFaltas& periodo, QWidget* propietario, const MuestraDialogo& mostrar);
bool PideQuitarPeriodo(PeriodoFaltas& periodo, QWidget* propietario,
                       const MuestraDialogo& mostrar);

// ---- month and year ----

// "Enero" .. "Diciembre" for months 1 .. 12, none chosen.
void LlenaMeses(QComboBox* meses);
// The month the combo shows (1 .. 12), 0 when none.
int MesElegido(const QComboBox* meses);

// ---- the printout ----

// The person's card of the printout (TemFPro0, TemFNoD0): deleted, created with CLAVE, NOMBRE,
// NRP1, DIRECCIO1, LOCALIDAD1, PROVINCIA1, DPOSTAL1, TLFNO1 and SEXO, and one row copied from
// the current row of `persona`.
void EscribeFichaPersona(const data::Databases& bases, const QString& tabla,
                         const data::TableDataset& persona);

// The tables a printout of one person's absences reads, under the hourglass: the card of the
// current row of `persona` into `tablaFicha`, then `tablaLineas` (deleted and created with
// `campos` and a tag FECHA) with one row for each row of the person in `tablaFaltas` of the data
// folder, any date, each written by `copia` from the absence. A dataset without rows gives an
// empty card and no lines.
void LlenaTablasInforme(
    const data::Databases& bases, const QString& tablaFicha, const data::TableDataset& persona,
    const QString& tablaFaltas, const QString& tablaLineas, const QVector<dbf::FieldDef>& campos,
    const std::function<void(const data::TableDataset& falta, data::TableDataset& linea)>& copia);
// A float field of the printouts' tables.
dbf::FieldDef CampoReal(const char* nombre);

}  // namespace tav::staff
