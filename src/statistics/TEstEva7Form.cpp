/*
 * Counts passes and fails in the subjects of one department, with the groups of a course added
 * together. Prepara collects the department's subjects at the level from ASIGCUR; CuentaNotas then
 * goes pupil by pupil, matches the subjects each one has in ALUMASG against that list and passes
 * the grades of the scored ones to the counter. The list has to come from a Prepara for the same
 * department and level.
 */
#include "statistics/TEstEva7Form.h"

#include <QComboBox>
#include <QHBoxLayout>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/ControlesRecuento.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "statistics/EstadisticaEvaluacion.h"
#include "ui/Guard.h"

namespace tav::statistics {

using common::Clipper::PadR;

TEstEva7Form::TEstEva7Form(common::ContextoPrincipal& principal, QWidget* parent)
    : TAprobadosSuspensosForm(
          principal,
          {QStringLiteral("TEstEva7Form"), QStringLiteral("Aprobados y Suspensos por Departamentos"),
           QStringLiteral("TempEst7.DBF"), 13, QStringLiteral("TempEs7a.DBF"),
           QStringLiteral("DPTO"), 25, QStringLiteral("ESTEVA7.TSE"),
           QStringLiteral("ESTEVA7p.TSE"),
           QStringLiteral("Nº de Aprobados y Suspensos por Departamentos"),
           QStringLiteral("% de Aprobados y Suspensos por Departamentos")},
          parent) {
  ComboBoxDptos = common::ListaDesplegable(QStringLiteral("ComboBoxDptos"), Panel4);
  ComboBoxDptos->setMaxVisibleItems(24);
  ComboBoxDptos->setMinimumWidth(260);
  common::AnadeRotulado(Seleccion, QStringLiteral("Departamento"), ComboBoxDptos);
  Seleccion->insertItem(0, Seleccion->takeAt(Seleccion->count() - 1));

  ui::guarded(this, [this] {
    const auto dptos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("DPTOS"),
                                       QStringLiteral("CODIGO"));
    // Nombres_ and Claves_ grow together and the combo box is filled from Nombres_ in the same
    // order, so its index is also the position of the code in Claves_.
    dptos->forEachRow([&] {
      Nombres_ << data::text(*dptos, QStringLiteral("DPTO"));
      Claves_ << data::text(*dptos, QStringLiteral("CODIGO"));
      return true;
    });
    ComboBoxDptos->addItems(Nombres_);
    ComboBoxDptos->setCurrentIndex(-1);
  });
}

QString TEstEva7Form::Eleccion() const { return ComboBoxDptos->currentText(); }

QString TEstEva7Form::ClaveDepartamento() const {
  // QList::value gives an empty string for an index out of range, which covers the -1 of no
  // selection.
  return Claves_.value(ComboBoxDptos->currentIndex());
}

bool TEstEva7Form::Prepara(const QString& nivel) {
  Asignaturas_.clear();
  Puntuan_.clear();
  const QString dpto = ClaveDepartamento();
  const auto asigcur = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                       QStringLiteral("NIV_CUR"));
  data::Field* codDpto = asigcur->field(QStringLiteral("COD_DPTO"));
  data::Field* codNivel = asigcur->field(QStringLiteral("COD_NIVEL"));
  data::Field* codAsig = asigcur->field(QStringLiteral("CODASIG"));
  data::Field* puntua = asigcur->field(QStringLiteral("PUNTUA"));
  asigcur->forEachRow([&] {
    if (codDpto->asString().trimmed() == dpto && codNivel->asString().trimmed() == nivel) {
      Asignaturas_ << codAsig->asString().trimmed();
      // Unscored subjects are stored too, with false at the same index as their code; CuentaNotas
      // finds them and passes over them.
      Puntuan_ << puntua->asBoolean();
    }
    return true;
  });
  // A department without subjects at the level is not reported: the count finds nothing.
  return true;
}

void TEstEva7Form::CuentaNotas(const QString& nivel, CuentaAprobados& cuenta,
                               const common::Avance& avance) {
  const auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                       QStringLiteral("NIVEL"));
  const auto alumasg = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                                       QStringLiteral("EXPED"));
  LectorNotas notas(Principal.Bases);
  int vistos = 0;
  const int total = data::walk(*alumnos, QStringLiteral("NIVEL"), nivel).count();
  for (data::TableDataset& fila : data::walk(*alumnos, QStringLiteral("NIVEL"), nivel)) {
    // Progress moves before the BAJA test because total includes the pupils that test skips; after
    // it, the progress would stop short of the end.
    if (avance) avance({}, ++vistos, total);
    if (!data::text(fila, QStringLiteral("BAJA")).trimmed().isEmpty()) continue;
    const QString exped = data::text(fila, QStringLiteral("EXPED"));
    const QString nivelAlumno = data::text(fila, QStringLiteral("NIVEL"));
    // The key leaves the group out, which is what joins the groups of a course: shift D, level
    // ESO, course 1 and subject MAT give "DESO  1  MAT " for a pupil of any group.
    const QString codigo = data::text(fila, QStringLiteral("TURNO")) + PadR(nivelAlumno, 5) +
                           PadR(data::text(fila, QStringLiteral("CURSO")), 3);
    const QString sexo = data::text(fila, QStringLiteral("SEXO"));
    const bool repite = fila.field(QStringLiteral("REPITE"))->asBoolean();
    QList<FilaNota> filas;  // read at the first subject of the department
    // A flag of its own, because an empty filas is also a valid answer: without it, a pupil with
    // no grade rows would be looked up again at each scored subject of the department.
    bool leidas = false;
    for (data::TableDataset& asignatura : data::walk(*alumasg, QStringLiteral("EXPED"), exped)) {
      const QString asig = data::text(asignatura, QStringLiteral("ASIG")).left(4).trimmed();
      int i = 0;
      while (i < Asignaturas_.size() && Asignaturas_[i].compare(asig, Qt::CaseInsensitive) != 0)
        ++i;
      // Reaching the end means that the subject is not in the department's list for this level.
      // The size test must stay first, since Puntuan_[i] would then be out of range.
      if (i == Asignaturas_.size() || !Puntuan_[i]) continue;
      if (!leidas) {
        filas = notas.Notas(exped, ClaveEvaluacion());
        leidas = true;
      }
      // Every grade row of the subject counts, not only the first.
      for (const FilaNota& f : filas) {
        if (f.asig != asig) continue;
        const QString nota = f.nota.left(1);
        if (nota.isEmpty()) continue;
        const QString aprobada = MiraSiEstaAprobada(nivelAlumno + QLatin1Char('1') + nota);
        // A grade for which the lookup has no answer is neither a pass nor a fail here, whereas
        // the count by teachers takes it as a fail.
        if (aprobada.isEmpty()) continue;
        cuenta.Cuenta(codigo + PadR(f.asig, 4), data::text(fila, QStringLiteral("TURNO")),
                      nivelAlumno, data::text(fila, QStringLiteral("CURSO")), f.asig,
                      aprobada == QLatin1String("S"), sexo, repite);
      }
    }
  }
}

}  // namespace tav::statistics
