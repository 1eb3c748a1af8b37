/*
 * Supplies what is particular to the monthly interview counts per group: the caption, the counting
 * function and the columns that identify a group. The base dialog drives the work: its
 * FormActivate calls Contar first, then opens the scratch table and builds the grid from
 * ColumnasFijas followed by the months.
 */
#include "pupils/TVisitasMesForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using ui::GridColumn;
using visitas::abre;
using visitas::boton;
using visitas::kCalculados;
using visitas::kCamposAlumno;
using visitas::Tabla;

TVisitasMesForm::TVisitasMesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TVisitasRecuentoBase(principal, parent) {
  setObjectName(QStringLiteral("VisitasMesForm"));
  setWindowTitle(QStringLiteral("Entrevistas mensuales"));
}

visitas::Recuento TVisitasMesForm::Contar(const std::function<void()>& avance) {
  // The callback is handed on as it came; each call of it moves the base's wait box on by one
  // step.
  return visitas::ContarPorGrupo(Principal.Bases, avance);
}

QList<QPair<QString, QString>> TVisitasMesForm::ColumnasFijas() const {
  // The order counts: the base gives the first entry the "Totales" caption and width 8, and the
  // other three width 6.
  return {{QStringLiteral("TURNO"), QStringLiteral("Turno")},
          {QStringLiteral("NIVEL"), QStringLiteral("Nivel")},
          {QStringLiteral("CURSO"), QStringLiteral("Curso")},
          {QStringLiteral("GRUPO"), QStringLiteral("Grupo")}};
}

}  // namespace tav::pupils
