#pragma once
// The absence and reprimand listings of one course over a period: the pupils with more than n
// reprimands (LisInFa1), the pupils with more than n absence periods of one kind (LisInFa2), each
// with a breakdown per subject, and the cross table of one group's pupils by subjects (LisInFa3).
// One count for the three, told apart by a table of what differs; the result goes to a scratch
// table of the workstation folder, re-created on every count, and a one-row header table written
// at print time for the template.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/TWaitForm.h"

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::absences {

struct MiembroListFal {
  int numero;           // 1 .. 3
  QString clase;        // the form's class name
  QString titulo;       // its caption
  QString tabla;        // the result table
  QString cabecera;     // the header table of the template
  QString plantilla;    // ".TLF" of the program folder
  QString umbral;       // the caption of the threshold box (empty: none)
  // The kind box's texts with their one-letter codes, the default first (empty: no kind box).
  QList<std::pair<QString, QString>> tipos;
};

// The three members, in menu order (index = number - 1).
const QList<MiembroListFal>& MiembrosListFal();

// The kind of an absence row: J justified, E expulsion, R lateness, N otherwise, the first that
// applies in that order.
QString TipoFalta(bool justificada, bool expulsion, bool retraso);
// The kind of a discipline row: L mild, G serious, empty for a gravity that is neither.
QString TipoAmonestacion(const QString& gravedad);

struct SeleccionListFal {
  QString turno, nivel, curso, grupo;
  QDate desde, hasta;
  QString codigo;  // the kind's code; "T" every row, empty none
  int umbral = 0;  // a pupil is listed above it
};

struct ResultadoListFal {
  QString mensaje;        // not empty: the count stopped here, nothing to show
  QStringList grupos;     // the groups to step through (first two), sorted
  QStringList asignaturas;  // the subjects of the cross table's columns, sorted
  int filas = 0;
};

inline const QString kNoExistenAlumnos = QStringLiteral("No existen alumnos con tales condiciones");

ResultadoListFal ContarListFal(const common::ContextoPrincipal& Principal,
                               const MiembroListFal& miembro, const SeleccionListFal& seleccion,
                               const common::Avance& avance = {});

// The header table for the template: for the first two the threshold and the kind's text, for
// the cross table the subject of each column.
void EscribeCabeceraListFal(const common::ContextoPrincipal& Principal,
                            const MiembroListFal& miembro, const SeleccionListFal& seleccion,
                            const QString& textoTipo, const QStringList& asignaturas);

// The most subject columns the cross table has.
inline constexpr int kColumnasCruzadas = 31;

}  // namespace tav::absences
