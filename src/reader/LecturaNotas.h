#pragma once
// Reading a grades sheet (HojasNotas.h) back from a page image and writing what it says into
// ALUMNOT and ALUMOBS of the year.
//
// Nothing read with a doubt is written: a record number with a digit that cannot be read, or any
// cell of the line that leaves a doubt, keeps the whole line out; and a line is written only into
// a pupil who has not left, of the sheet's own shift, level, course and whole group, whom the user
// may grade. A sheet printed without its whole group (CabeceraNotas.h) is written only into the
// class the user named in "Leer notas".
//
// The pages of a run are decoded first and written together at its end, after a question that
// tells how many grades are new and how many would replace a different stored one ("No" writes
// nothing); a summary then tells what was written, where, and which lines or subjects were kept
// out and why.
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "CabeceraNotas.h"
#include "HojasNotas.h"

namespace tav::core {
class InstallRoot;
}

namespace tav::reader {

class EstadoLectura;
class MotorLectura;
class TDM;

struct ColumnaLeida {
  int Asignatura = -1;  // course position of its subject, −1: none
  std::array<QChar, 3> Nota{QLatin1Char(' '), QLatin1Char(' '), QLatin1Char(' ')};
  QString Obs;
};

// One pupil line as read.
struct GradeLine {
  int Linea = 0;        // from 1
  int Expediente = -1;  // −1: a digit could not be read
  std::array<ColumnaLeida, kMaxColumnasHoja> Columnas;
  QString Obs1, Obs2, Com1, Com2;
  QChar Promo = QLatin1Char(' ');
  QStringList Dudas;  // the fields that left a doubt
};

struct HojaNotasLeida {
  CabeceraNotas Cabecera;
  ClavesNotas Claves;
  int Kp = 6;  // cells per subject column as read
  std::array<int, kMaxColumnasHoja> Asignaturas;
  std::vector<QString> CodigosCurso;
  std::vector<GradeLine> Lineas;
  HojaNotasLeida() { Asignaturas.fill(-1); }
  // How the user finds the paper sheet: "Turno D, Nivel ESO, Curso 1, Grupo A, Hoja 1 de 2".
  QString descripcion() const;
};

// Why a page was not read.
enum class FalloHoja {
  Ninguno,
  Cabecera,         // the frame or a header line (see LineaCabecera)
  SinClaves,        // a grade column and a level without keys
  ClavesCambiadas,  // the sheet was printed with other keys
  Curso,            // the course's subjects could not be loaded (the user was told)
};

struct ResultadoHoja {
  FalloHoja Fallo = FalloHoja::Ninguno;
  int LineaCabecera = 0;  // for Cabecera: −1 the frame, −2 .. −6 header lines 1 to 5
};

// The observation and comment lists: entry k − 1 is what the number k marked means.
struct ListasObservaciones {
  std::vector<QString> Observaciones, Comentarios;
};
ListasObservaciones LoadObservationCodes(TDM& dm);

// The number marked in the three groups at columns c, c + 7 and c + 14; −1 when none is marked,
// nothing when a group leaves a doubt.
std::optional<int> ReadMarkedNumber(MotorLectura& motor, int c);

// Decodes the page loaded in `motor`: header, subject columns and every pupil line (at most
// kMaxLineasHoja). Loads the level's keys and the course's subjects through `dm`.
ResultadoHoja DecodeGradesSheet(MotorLectura& motor, TDM& dm, HojaNotasLeida& hoja);

// The user's rights the writing applies (from Tav32's pass): which groups, and which subjects of
// which groups, the user may grade. Unset: no restriction.
struct DerechosNotas {
  std::function<bool(const QString& turno, const QString& nivel, const QString& curso,
                     const QString& grupo)>
      grupo;
  std::function<bool(const QString& turno, const QString& nivel, const QString& curso,
                     const QString& grupo, const QString& asignatura)>
      asignatura;
};

struct LineaRechazada {
  int Linea = 0;
  int Expediente = -1;
  QString Motivo;
  QString Hoja;        // the sheet (HojaNotasLeida::descripcion); empty on a one-page list
  QString Asignatura;  // a subject kept out of a line written; empty: the whole line
};

// What a writing did, or what it would do.
struct ResumenGrabacion {
  int Hojas = 0;          // sheets walked
  int Grabadas = 0;       // pupil lines written
  int Alumnos = 0;        // pupils written, each once however many sheets name him
  int NotasGrabadas = 0;  // ALUMNOT rows stored
  // Every value read (a grade, an observation, a promotion or a comment), against what is stored
  // in its place: none, a different one, the same one. A blank cell writes nothing and counts in
  // none of them.
  int Nuevas = 0, Sustituidas = 0, Iguales = 0;
  int AsignaturasDenegadas = 0;  // subjects of a written line the user may not grade
  std::vector<LineaRechazada> Rechazadas;  // lines and subjects kept out, in sheet order
};

// Where and how the lines of a reading are written.
struct DestinoNotas {
  QString Evaluacion;
  QDate Fecha;  // into ALUMOBS.FECHA; today when not valid
  DerechosNotas Derechos;
  // The class named in "Leer notas", for sheets that do not carry their whole group; with no
  // level named, the lines of such a sheet are kept out.
  SheetSelection Clase;
  // Told after each row written (tests stop a writing there as a kill would).
  std::function<void(int)> TrasFila;
  // The installation's root: a refusal names the data folder's files as the school knows them.
  const core::InstallRoot* Raiz = nullptr;
};

// What writing the lines of `hojas` would do, without writing anything.
ResumenGrabacion CountGradesRows(TDM& dm, const std::vector<HojaNotasLeida>& hojas,
                                 const DestinoNotas& destino);
// Writes them, each sheet as one recorded piece of work that the next start finishes if a kill
// cuts it short (common/NotasLeidas.h); the summary is what CountGradesRows said just before.
// Throws the engine's error when a table cannot be opened or a row to change is held by another
// workstation: the sheets before it are written, that one and those after it are not.
ResumenGrabacion SaveGradesRows(TDM& dm, const std::vector<HojaNotasLeida>& hojas,
                                const DestinoNotas& destino);
// One sheet that carries its whole group.
ResumenGrabacion SaveGradesRows(TDM& dm, const HojaNotasLeida& hoja, const QString& evaluacion,
                                QDate fecha, const DerechosNotas& derechos = {});

// The text that lists the lines kept out.
QString TextoRechazadas(const ResumenGrabacion& r);
// Its list of lines, one per line (or subject) with its number, record number and reason, under
// a heading, and under the sheet's name where the list names one; the absence sheets list theirs
// alike.
QString ListaLineasRechazadas(const std::vector<LineaRechazada>& lineas);

// The question asked before writing: how many grades are new and how many replace a different
// one, where they go; and the summary after it. `carpeta` is the data folder as the user knows it.
QString PreguntaGrabacionNotas(const ResumenGrabacion& r, const DestinoNotas& destino,
                               const QString& carpeta);
QString ResumenGrabacionNotas(const ResumenGrabacion& r, const DestinoNotas& destino,
                              const QString& carpeta);

// The run's state of a grades reading, held for the whole run.
struct LecturaNotasRun {
  QDate ReadingDate;  // invalid until the dialog sets it
  DerechosNotas Derechos;
  SheetSelection Clase;  // named in "Leer notas" for sheets without their whole group
  std::function<void(const QString&)> Estado;  // the status line
  std::vector<HojaNotasLeida> Hojas;           // the pages decoded, waiting for the end of the run
};

// One page: decodes the page loaded in `motor`, reports failures through ShowReadError or a
// message, and keeps the sheet for SaveGradesReading.
void ReadGradesSheet(EstadoLectura& estado, MotorLectura& motor, TDM& dm, LecturaNotasRun& run);

// The end of the run: asks before writing the sheets kept (PreguntaGrabacionNotas), writes them
// when the user says yes and tells the summary (ResumenGrabacionNotas). Says nothing when no page
// was decoded.
void SaveGradesReading(EstadoLectura& estado, TDM& dm, LecturaNotasRun& run);

}  // namespace tav::reader
