/*
 * Supplies what is particular to the monthly interview counts per teacher: the caption, the
 * counting function and the two columns that identify a teacher. The base dialog calls Contar on
 * activation, then opens the scratch table and puts these columns before the months.
 */
#include "pupils/TVisitasProfesMesForm.h"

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

TVisitasProfesMesForm::TVisitasProfesMesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : TVisitasRecuentoBase(principal, parent) {
  setObjectName(QStringLiteral("VisitasProfesMesForm"));
  setWindowTitle(QStringLiteral("Entrevistas mensuales por Profesor"));
}

visitas::Recuento TVisitasProfesMesForm::Contar(const std::function<void()>& avance) {
  // Runs inside the base's wait box, before the scratch table is opened for the grid.
  return visitas::ContarPorProfesor(Principal.Bases, avance);
}

// The base tests the first field for the name PROFESOR and gives it width 0 instead of 8, so
// renaming that field changes the layout too. CLAVE_PROF, as a later column, gets width 6.
QList<QPair<QString, QString>> TVisitasProfesMesForm::ColumnasFijas() const {
  // The code beside the name tells apart two teachers of the same name.
  return {{QStringLiteral("PROFESOR"), QStringLiteral("Profesor/a")},
          {QStringLiteral("CLAVE_PROF"), QStringLiteral("Clave")}};
}

}  // namespace tav::pupils
