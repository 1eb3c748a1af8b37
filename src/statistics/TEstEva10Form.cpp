/*
 * Fills in the steps that the base form TAprobadosSuspensosForm leaves open for grades in pending
 * subjects. Prepara loads the level's failing codes, CuentaNotas walks the pupils and judges each
 * grade against them, and AvisoFinal words the outcome. They share state, so the order matters:
 * CuentaNotas needs the codes in Suspensas_, and AvisoFinal reads the flag that CuentaNotas sets.
 */
#include "statistics/TEstEva10Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "statistics/EstadisticaEvaluacion.h"
#include "ui/MessageBox.h"

namespace tav::statistics {

using common::Clipper::AllTrim;
using common::Clipper::PadR;

TEstEva10Form::TEstEva10Form(common::ContextoPrincipal& principal, QWidget* parent)
    : TAprobadosSuspensosForm(
          principal,
          {QStringLiteral("TEstEva10Form"),
           QStringLiteral("Aprobados y Suspensos en Asignaturas Pendientes"),
           QStringLiteral("TempEs10.DBF"), 13, QStringLiteral("TempE10a.DBF"),
           QStringLiteral("NIVEL"), 25, QStringLiteral("EstEva10.TSE"),
           QStringLiteral("EstEv10p.TSE"),
           QStringLiteral("Nº de Aprobados y Suspensos en Asignaturas Pendientes"),
           QStringLiteral("% de Aprobados y Suspensos en Asignaturas Pendientes")},
          parent) {
  TurnoEdit = common::CajaTurno(Panel4);
  common::AnadeRotulado(Seleccion, QStringLiteral("Turno"), TurnoEdit);
  // Moves the shift box to the front of the row by taking out the last item, the one just added.
  // It must therefore directly follow AnadeRotulado, or another control would be moved.
  Seleccion->insertItem(0, Seleccion->takeAt(Seleccion->count() - 1));
}

QString TEstEva10Form::Eleccion() const { return ComboBoxNiveles->currentText(); }

// Hides the previous result first, so old figures do not stay on view if the count stops here.
// False means the level has no failing codes; counting without them would take every grade as a
// pass.
bool TEstEva10Form::Prepara(const QString& nivel) {
  OcultaResultado();
  QStringList mensajes;
  Suspensas_ = CreaListNotSusp(
      Principal.Bases, nivel, mensajes,
      QStringLiteral("No existen Notas definidas como \"No Aprobadas\" en ") + nivel);
  for (const QString& m : mensajes) ui::showMessage(this, m);
  return !Suspensas_.isEmpty();
}

void TEstEva10Form::CuentaNotas(const QString& nivel, CuentaAprobados& cuenta,
                                const common::Avance& avance) {
  const QString turno = AllTrim(TurnoEdit->text()).left(1);
  const auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                       QStringLiteral("NIVEL"));
  const auto alumasgp = data::openTable(Principal.Bases, data::kTavDatos,
                                        QStringLiteral("ALUMASGP"), QStringLiteral("EXPED"));
  const auto alumnotp = data::openTable(Principal.Bases, data::kTavDatos,
                                        QStringLiteral("ALUMNOTP"), QStringLiteral("EXPEDEVAL"));
  int vistos = 0;
  // Counts all rows of the level, withdrawn pupils included, so SinAlumnos_ is set only when the
  // level has no pupil row whatsoever.
  const int total = data::walk(*alumnos, QStringLiteral("NIVEL"), AllTrim(nivel)).count();
  SinAlumnos_ = total == 0;
  for (data::TableDataset& fila : data::walk(*alumnos, QStringLiteral("NIVEL"), AllTrim(nivel))) {
    if (!data::text(fila, QStringLiteral("BAJA")).trimmed().isEmpty()) continue;
    if (avance) avance({}, ++vistos, total);
    const QString turnoAlumno = data::text(fila, QStringLiteral("TURNO"));
    if (!turno.isEmpty() && turnoAlumno != turno) continue;
    const QString exped = data::text(fila, QStringLiteral("EXPED"));
    // A pupil without a row in ALUMASGP is left out before any grade is read.
    if (!alumasgp->findKey(exped)) continue;
    const QString nivelAlumno = data::text(fila, QStringLiteral("NIVEL"));
    const QString sexo = data::text(fila, QStringLiteral("SEXO"));
    const bool repite = fila.field(QStringLiteral("REPITE"))->asBoolean();
    for (data::TableDataset& notaP : data::walk(*alumnotp, QStringLiteral("EXPEDEVAL"),
                                                ClaveExpedEval(exped, ClaveEvaluacion()))) {
      // Only the first character of the grade is compared with the failing codes; a blank grade
      // counts neither as pass nor as fail.
      const QString nota = data::text(notaP, QStringLiteral("NOT1")).trimmed().left(1);
      if (nota.isEmpty()) continue;
      const QString curso = data::text(notaP, QStringLiteral("CURSO"));
      const QString asig = data::text(notaP, QStringLiteral("ASIG"));
      // The parts are padded to fixed widths so that different combinations cannot run together
      // into one key: shift "D", level "ESO", course "2" and subject "MAT" give "DESO  2  MAT ".
      // The course is that of the grade row, not the pupil's own. Any code outside Suspensas_ is a
      // pass.
      cuenta.Cuenta(turnoAlumno + PadR(nivelAlumno, 5) + PadR(curso, 3) + PadR(asig, 4),
                    turnoAlumno, nivelAlumno, curso, asig,
                    !Suspensas_.Contiene(nota), sexo, repite);
    }
  }
}

QString TEstEva10Form::AvisoFinal() const {
  return SinAlumnos_ ? QStringLiteral("No hay alumnos en ese Nivel") : QString();
}

}  // namespace tav::statistics
