#pragma once
// Reading a grades sheet (HojasNotas.h) back from a page image and writing what it says into
// ALUMNOT and ALUMOBS of the year.
//
// Nothing read with a doubt is written: a record number with a digit that cannot be read, or any
// cell of the line that leaves a doubt, keeps the whole line out; and a line is written only into
// a pupil of the sheet's own level, course and group whom the user may grade. The lines kept out
// are told to the user at the end of the page.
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
};

struct ResumenGrabacion {
  int Grabadas = 0;              // lines written
  int NotasGrabadas = 0;         // ALUMNOT rows stored
  int AsignaturasDenegadas = 0;  // subjects of a written line the user may not grade
  std::vector<LineaRechazada> Rechazadas;
};

// Writes the lines of one page under `evaluacion`; `fecha` goes into ALUMOBS.FECHA (today when
// it is not valid). Throws the engine's error when a table cannot be opened.
ResumenGrabacion SaveGradesRows(TDM& dm, const HojaNotasLeida& hoja, const QString& evaluacion,
                                QDate fecha, const DerechosNotas& derechos = {});

// The text that lists the lines kept out of a page.
QString TextoRechazadas(const ResumenGrabacion& r);
// Its list of lines, one per line with its number, record number and reason, after a heading;
// the absence sheets list theirs alike.
QString ListaLineasRechazadas(const std::vector<LineaRechazada>& lineas);

// The run's state of a grades reading, held for the whole run.
struct LecturaNotasRun {
  QDate ReadingDate;  // invalid until the dialog sets it
  DerechosNotas Derechos;
  std::function<void(const QString&)> Estado;  // the status line
};

// One page: decodes the page loaded in `motor`, reports failures through ShowReadError or a
// message, writes the lines and lists the lines kept out.
void ReadGradesSheet(EstadoLectura& estado, MotorLectura& motor, TDM& dm, LecturaNotasRun& run);

}  // namespace tav::reader
