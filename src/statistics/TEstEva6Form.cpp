/*
 * Counts passes and fails for the pupils of one teacher chosen from a list. The constructor fills
 * the list from PROFESOR; Prepara turns the teacher's PROFASIG rows at the level into pairs of
 * subject and group, and CuentaNotas then visits the pupils of each pair and hands their grades to
 * the counter. The two share Pares_, so Prepara must have run for the same teacher and level
 * before CuentaNotas.
 */
#include "statistics/TEstEva6Form.h"

#include <QComboBox>
#include <QHBoxLayout>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "statistics/EstadisticaEvaluacion.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::statistics {

using common::Clipper::AllTrim;
using common::Clipper::PadR;

TEstEva6Form::TEstEva6Form(common::ContextoPrincipal& principal, QWidget* parent)
    : TAprobadosSuspensosForm(
          principal,
          {QStringLiteral("TEstEva6Form"), QStringLiteral("Aprobados y Suspensos por Profesores"),
           QStringLiteral("TempEst6.DBF"), 20, QStringLiteral("TempEs6a.DBF"),
           QStringLiteral("PROFE"), 45, QStringLiteral("EstEva6.TSE"),
           QStringLiteral("EstEva6p.TSE"),
           QStringLiteral("Nº de Aprobados y Suspensos por Profesores, Asignaturas y Grupos"),
           QStringLiteral("% de Aprobados y Suspensos por Profesores, Asignaturas y Grupos")},
          parent) {
  ComboBoxProfes = common::ListaDesplegable(QStringLiteral("ComboBoxProfes"), Panel4);
  ComboBoxProfes->setMaxVisibleItems(24);
  ComboBoxProfes->setMinimumWidth(260);
  common::AnadeRotulado(Seleccion, QStringLiteral("Profesor"), ComboBoxProfes);
  // The teacher was added at the end of the row; taking out the last item and inserting it at 0
  // puts it ahead of the controls already there.
  Seleccion->insertItem(0, Seleccion->takeAt(Seleccion->count() - 1));

  ui::guarded(this, [this] {
    QStringList claves;
    const auto profesor = data::openTable(Principal.Bases, data::kTavDatos,
                                          QStringLiteral("PROFESOR"), QStringLiteral("NOMBRE"));
    profesor->forEachRow([&] {
      Nombres_ << data::text(*profesor, QStringLiteral("NOMBRE"));
      claves << data::text(*profesor, QStringLiteral("CLAVE"));
      return true;
    });
    // A repeated name is only known once the whole list is read, hence this second pass. Two
    // teachers called X with codes 12 and 40 appear as "X (12)" and "X (40)", while Nombres_ keeps
    // the plain name at the same index.
    for (int i = 0; i < Nombres_.size(); ++i) {
      const bool repetido = Nombres_.count(Nombres_[i]) > 1;
      ComboBoxProfes->addItem(repetido ? QStringLiteral("%1 (%2)").arg(Nombres_[i], claves[i])
                                       : Nombres_[i],
                              claves[i]);
    }
    // Qt selects the first item added to an empty combo box; -1 undoes that, so ClaveProfesor
    // stays empty until the user picks someone.
    ComboBoxProfes->setCurrentIndex(-1);
  });
}

QString TEstEva6Form::Eleccion() const { return ComboBoxProfes->currentText(); }

QString TEstEva6Form::ClaveProfesor() const {
  return ComboBoxProfes->currentIndex() < 0 ? QString() : ComboBoxProfes->currentData().toString();
}

bool TEstEva6Form::Prepara(const QString& nivel) {
  Pares_.clear();
  const QString clave = ClaveProfesor();
  const auto profasig = data::openTable(Principal.Bases, data::kTavDatos,
                                        QStringLiteral("PROFASIG"), QStringLiteral("CLAVE"));
  for (data::TableDataset& fila : data::walk(*profasig, QStringLiteral("CLAVE"), clave)) {
    if (data::text(fila, QStringLiteral("NIVEL")) != nivel) continue;
    // Padding gives the fixed offsets at which CuentaNotas cuts the key apart again: shift D,
    // level ESO, course 1 and group A become "DESO  1  A ", 11 characters, with the parts starting
    // at 0, 1, 6 and 9.
    Pares_ << ParCarga{AllTrim(data::text(fila, QStringLiteral("ASIGNATURA"))),
                       PadR(data::text(fila, QStringLiteral("TURNO")), 1) +
                           PadR(data::text(fila, QStringLiteral("NIVEL")), 5) +
                           PadR(data::text(fila, QStringLiteral("CURSO")), 3) +
                           PadR(data::text(fila, QStringLiteral("GRUPO")), 2)};
  }
  if (!Pares_.isEmpty()) return true;
  ui::showMessage(this, Nombres_.value(ComboBoxProfes->currentIndex()) +
                            QStringLiteral("no tiene Asignaturas asignadas"));
  return false;
}

void TEstEva6Form::CuentaNotas(const QString& nivel, CuentaAprobados& cuenta,
                               const common::Avance& avance) {
  (void)nivel;
  // The level argument is not needed because Prepara kept only pairs of that level. Pupils who
  // have the teacher for two subjects are visited once for each pair, and progress advances by
  // pair.
  const auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                       QStringLiteral("TNCG"));
  LectorNotas notas(Principal.Bases);
  const int n = int(Pares_.size());
  for (int k = 0; k < n; ++k) {
    if (avance) avance({}, k + 1, n);
    const ParCarga& par = Pares_[k];
    const QString turno = AllTrim(par.tncg.mid(0, 1)), nivelPar = AllTrim(par.tncg.mid(1, 5)),
                  curso = AllTrim(par.tncg.mid(6, 3)), grupo = AllTrim(par.tncg.mid(9, 2));
    for (data::TableDataset& registro :
         data::walk(*alumnos, QStringLiteral("TNCG"), turno + nivelPar + curso + grupo)) {
      if (!data::text(registro, QStringLiteral("BAJA")).trimmed().isEmpty()) continue;
      // The first non-blank grade of the pair's subject; a pupil without one is not counted.
      QString nota;
      for (const FilaNota& f :
           notas.Notas(data::text(registro, QStringLiteral("EXPED")), ClaveEvaluacion()))
        if (f.asig == par.asignatura && !f.nota.isEmpty()) {
          nota = f.nota.left(1);
          break;
        }
      if (nota.isEmpty()) continue;
      // Only "S" is a pass; any other answer, even an empty one, counts as a fail. Level ESO with
      // a grade starting with 5 is looked up as "ESO15".
      const bool aprobado = MiraSiEstaAprobada(nivelPar + QLatin1Char('1') + nota) ==
                            QLatin1String("S");
      cuenta.Cuenta(par.tncg + par.asignatura, turno, nivelPar, curso, par.asignatura, aprobado,
                    data::text(registro, QStringLiteral("SEXO")),
                    registro.field(QStringLiteral("REPITE"))->asBoolean());
    }
  }
}

}  // namespace tav::statistics
