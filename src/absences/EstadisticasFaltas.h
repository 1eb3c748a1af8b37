#pragma once
// The five absence and discipline statistics: one count, told apart by a table of what each one
// groups by, asks for, writes and prints. Each count fills a scratch table of the workstation
// folder (re-created every time), and the courses or groups it found, which the form then shows
// one at a time under a filter built in code.
//
// The units are the same in all five: an absence row stands for its FALTA periods (a row of 0
// counts as one) in the total, and again in justified, lateness and expulsions for each mark it
// carries; unjustified are the total less the justified of the same grid row. A discipline row
// is one mild reprimand (gravity empty, 1 or 2) or one serious one (3 or 4), and one
// disciplinary file when EXPEDIENTE is set. The average per pupil is cut to a whole number.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "common/TWaitForm.h"
#include "data/Condition.h"

namespace tav::common {
class ContextoPrincipal;
}
namespace tav::data {
class TableDataset;
}

namespace tav::absences {

// What the members of the family differ in.
struct MiembroEstFal {
  int numero;          // 1 .. 5
  QString clase;       // the form's class name
  QString titulo;      // its caption
  QString tabla;       // the scratch table
  QString parametros;  // the one-row table the template reads beside it
  QString plantilla;   // ".TSF" of the program folder
  QString tag;         // the order the grid shows
  bool pideNivel;      // shift and level boxes
  bool pideCurso;      // course box
  bool pideFechas;     // the period (else every dated row)
  bool pideTipo;       // the kind of count
  bool bajas;          // the "Incluir Bajas" box
  enum class Pasos { Ninguno, Cursos, Grupos } pasos;
  QStringList totales;  // the fields summed in the footer
};

// The five members, in menu order (index = number - 1).
const QList<MiembroEstFal>& MiembrosEstFal();
const MiembroEstFal& MiembroEstFalDe(int numero);

// The kinds of count of the monthly evolution: the text of the box and its number (1 .. 8).
const QList<std::pair<QString, int>>& TiposEvolucion();
// The number of a kind's text; 0 for a text that is none of them.
int TipoEvolucion(const QString& texto);

struct SeleccionEstFal {
  QString turno, nivel, curso;  // as typed; trimmed by the count
  QDate desde, hasta;
  int tipo = 0;                 // the monthly evolution's kind
  bool incluirBajas = false;    // withdrawn pupils are counted too
};

struct ResultadoEstFal {
  QString mensaje;       // not empty: the count stopped here, nothing to show
  QStringList entradas;  // the courses or groups to step through, sorted
  QString ruta;          // the scratch table written
};

inline const QString kDatosIncompletos = QStringLiteral("Datos incompletos");
inline const QString kNoExistenAlumnosCondiciones =
    QStringLiteral("No existen alumnos con tales condiciones");

// Runs the count of the member; progress through `avance` when given. Throws the engine's
// errors.
ResultadoEstFal ContarEstFal(const common::ContextoPrincipal& Principal,
                             const MiembroEstFal& miembro, const SeleccionEstFal& seleccion,
                             const common::Avance& avance = {});

// The rows of one course or group of the result: the condition the grid is filtered with.
data::Condition FiltroEntrada(const MiembroEstFal& miembro, const SeleccionEstFal& seleccion,
                              const QString& entrada);
// The caption over the grid for an entry.
QString RotuloEntrada(const MiembroEstFal& miembro, const SeleccionEstFal& seleccion,
                      const QString& entrada);

// The footer of the rows the dataset shows: each field of the member's totals summed, and, when
// the member counts pupils, FALT_ALUM as the total absences over the total pupils, cut (0 with
// no pupils).
QMap<QString, int> TotalesFilas(const data::TableDataset& filas, const MiembroEstFal& miembro);

// Writes the member's one-row parameter table for the template.
void EscribeParametrosEstFal(const common::ContextoPrincipal& Principal,
                             const MiembroEstFal& miembro, const SeleccionEstFal& seleccion,
                             const QString& textoTipo);

}  // namespace tav::absences
