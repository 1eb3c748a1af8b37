#pragma once
// The absence core: the rows of FALTASA (one per pupil, day and subject: FALTA periods missed and
// the marks RETRASO, EXPULSION, JUSTIFICAD, DOCUMENTO), their stored key EXPEDDIA, the choice of a
// pupil's rows or of a pupil's day, and the one-character cell codes through which the group and
// period grids show and write those rows. Every absence screen goes through these functions, so
// that they all read and write a row alike.
//
// FALTASA is opened on tag EXPEDDIA: PadR(EXPED, 6) followed by DIA as yyyymmdd.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "absences/Absences.h"
#include "data/Rows.h"

class QObject;
class QWidget;

namespace tav::data {
class Databases;
class TableDataset;
}  // namespace tav::data

namespace tav::absences {

// ---- keys and rows ----

inline const QString kFaltasa = QStringLiteral("FALTASA");
inline const QString kTagExpedDia = QStringLiteral("EXPEDDIA");

// A day as yyyymmdd; an invalid date gives eight blanks.
QString DiaClave(const QDate& dia);
// PadR(EXPED, 6) + yyyymmdd: the key every writer stores in EXPEDDIA.
QString ClaveExpedDia(const QString& exped, const QDate& dia);

// FALTASA of TavDatos in the order of EXPEDDIA, shared, open; owned by `owner` (or the caller).
std::unique_ptr<data::TableDataset> AbreFaltasa(const data::Databases& bases, bool soloLectura,
                                                QObject* owner = nullptr);

// Limits the dataset (on tag EXPEDDIA) to the rows of a pupil, in date order.
void SeleccionaFaltasAlumno(data::TableDataset& faltasa, const QString& exped);

// The rows of a pupil's day in EXPEDDIA order (a key walk: the dataset is left where the loop
// stopped).
data::KeyWalk FaltasDelDia(data::TableDataset& faltasa, const QString& exped, const QDate& dia);

// Positions on the first row of the pupil's day whose ASIG is `asig` (trailing blanks aside).
bool BuscaFaltaAsignatura(data::TableDataset& faltasa, const QString& exped, const QDate& dia,
                          const QString& asig);

// The fields of a row that the cell codes are made from.
struct FilaFalta {
  std::optional<int> falta;  // empty FALTA: no value
  bool retraso = false;
  bool expulsion = false;
  bool justificada = false;
};
// The current row of a FALTASA dataset.
FilaFalta LeeFilaFalta(const data::TableDataset& faltasa);

// ---- cell codes ----

// The valid codes and, one for one, the texts a cell shows for them.
inline const QStringList kCodigosFalta = {QStringLiteral(" "), QStringLiteral("1"),
                                          QStringLiteral("2"), QStringLiteral("3"),
                                          QStringLiteral("4"), QStringLiteral("5"),
                                          QStringLiteral("R"), QStringLiteral("E"),
                                          QStringLiteral("J")};
inline const QStringList kTextosFalta = {
    QStringLiteral("   "), QStringLiteral("1 F"), QStringLiteral("2 F"),
    QStringLiteral("3 F"), QStringLiteral("4 F"), QStringLiteral("5 F"),
    QStringLiteral("Ret"), QStringLiteral("Exp"), QStringLiteral("Jus")};

// What a cell takes as it is typed: one letter (made upper case) or one digit.
inline const QString kMascaraCodigo = QStringLiteral("{&,#}");
inline const QString kCodigoAsistenciaNoValido = QStringLiteral("Código de Asistencia NO válido");

// Empty or one blank: no absence.
bool SinCodigo(const QString& valor);
// One of the nine codes (one blank included); upper-case only, as the mask leaves it.
bool EsCodigoFalta(const QString& valor);
// Throws data::ValidationError kCodigoAsistenciaNoValido unless the value is empty or a code.
void CompruebaCodigo(const QString& valor);
// The text a cell shows: nothing for no absence, the text of a code, ">5 F" for the marker of
// more than five periods, else the value itself.
QString TextoCodigo(const QString& valor);
// The code a grid paints in red (an expulsion).
bool CodigoEnRojo(const QString& valor);

// Row to code in the group-and-day grid: R, then E, then J, then FALTA above 0 as its decimal
// text (which may be no code: FALTA above 5), else empty.
QString CodigoGrupo(const FilaFalta& fila);
// Row to code in the period grid: with FALTA 1 or more as in the group grid; with FALTA 0, below
// or empty the last true mark in the order R, E, J; no value when no mark is true (the cell is
// left as it was).
std::optional<QString> CodigoPeriodo(const FilaFalta& fila);

// A row with FALTA above 5 (the per-pupil grid and the mark-sheet reader store such rows) has no
// code of its own. The grids show it with this marker, refuse any change to the cell, and leave
// the row as it is: the row is mended in the per-pupil grid.
inline const QString kCodigoMasDeCinco = QStringLiteral("+");
inline const QString kMasDeCincoNoEditable = QStringLiteral(
    "Más de 5 faltas en esta asignatura y día: modifíquelas en \"Faltas por Alumno\"");

// The two grids read a row alike but for the marks of a row without FALTA (see CodigoPeriodo).
enum class RejillaFaltas { Grupo, Periodo };
// The cell a row gives in a grid: CodigoGrupo or CodigoPeriodo (no value: empty), with
// kCodigoMasDeCinco in place of a number above 5.
QString CodigoCelda(const FilaFalta& fila, RejillaFaltas rejilla);

// The FALTA a code stands for: the digit, or 1 for R, E and J. No absence and a value outside the
// codes throw data::ValidationError kCodigoAsistenciaNoValido.
int FaltaDeCodigo(const QString& codigo);

// Sets FALTA and the three marks of the current row (in edit or insert) for a code; DOCUMENTO is
// left alone. A code outside the list throws data::ValidationError kCodigoAsistenciaNoValido.
void PonCodigoEnFila(data::TableDataset& faltasa, const QString& codigo);

// What a save did to FALTASA.
enum class CambioFalta { Ninguno, Borrada, Editada, Anadida };

// Code to row for one pupil, day and subject, on a writable FALTASA dataset in EXPEDDIA order:
// the first row of the pupil's day with that ASIG is deleted for no code and edited for a code;
// without such a row a code appends one with EXPED, DIA, EXPEDDIA and ASIG. Any further row of
// the same pupil, day and subject is left alone; a row that already holds the code's FALTA and
// marks is not written again (Ninguno). A code outside the list throws before anything is
// written.
CambioFalta GuardaCodigo(data::TableDataset& faltasa, const QString& exped, const QDate& dia,
                         const QString& asig, const QString& codigo);

// ---- saving a grid ----

// One cell of a grid: its pupil (with the name the grid shows), day and subject, the code it
// showed when the grid was loaded and the code it holds now (either may be empty).
struct CeldaFalta {
  QString exped, nombre;
  QDate dia;
  QString asig;
  QString cargado, nuevo;
};

// Writes to FALTASA the cells whose code the user changed, and no other: a cell left as it was
// loaded is never written, whatever another workstation did to its row meanwhile. When a changed
// cell's row now says something other than what was loaded (another workstation saved it since
// the grid was shown), the user is asked, naming the cells, whether to put this grid's codes over
// those: "No" keeps the other ones, "Cancelar" writes nothing and returns false.
// The rows are looked up under the table's batch lock and every row to change is locked before
// the first is written (data::WriteBatch): a cell whose row is missing appends one that no other
// save can append meanwhile, so a pupil never gets two rows of one day and subject, and a row
// held by another workstation stops the save before anything is written, with the engine's
// message. Returns what was saved (nothing, when nothing had changed), or no value when the user
// cancelled.
struct FaltasGuardadas {
  int anotadas = 0, alumnosAnotadas = 0;  // cells that now hold a code, and their pupils
  int quitadas = 0, alumnosQuitadas = 0;  // cells emptied, and their pupils
  int respetadas = 0;  // cells changed here and elsewhere, left as the other workstation saved them
};
std::optional<FaltasGuardadas> GuardaCeldas(const data::Databases& bases, QWidget* owner,
                                            const QList<CeldaFalta>& celdas,
                                            RejillaFaltas rejilla);

// What the user is told after a save, `donde` being the group and days of the grid: "Se han
// guardado 5 faltas de 3 alumnos (2º ESO B, 05/10/2026).", with the absences taken away and the
// cells left to another workstation after it, or that there was nothing to save. A falta is one
// cell: one pupil, subject and day, whatever periods it holds.
QString TextoFaltasGuardadas(const FaltasGuardadas& guardadas, const QString& donde);

// ---- a pupil's subjects in the absence grids ----

// The pupil's subjects as a grid's scratch row keeps them: the ASIG of each of his ALUMASG rows
// padded to four characters, run together in the table's order. `alumAsig` is ALUMASG on tag
// EXPED; it is left where the walk ended.
QString CadenaAsignaturas(data::TableDataset& alumAsig, const QString& exped);
// Whether the subject is one of the four-character slots of such a string (trimmed codes
// compared whole, so "MA" is not taken by a pupil of "MAT").
bool TomaAsignatura(const QString& cadena, const QString& asig);

// ---- the group selectors of the absence grids ----

// The level codes of NIVELES in the order of its tag.
QStringList ListaNiveles(const data::Databases& bases);
// The courses of a level (NIVCUR), sorted.
QStringList CursosDeNivel(const data::Databases& bases, const QString& nivel);
// The groups of ALUMNOS with that shift, level and course, sorted, after one empty entry; the
// level or course empty gives an empty list.
QStringList GruposDeCurso(const data::Databases& bases, const QString& turno, const QString& nivel,
                          const QString& curso);

}  // namespace tav::absences
