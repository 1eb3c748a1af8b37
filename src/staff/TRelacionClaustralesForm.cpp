/*
 * Shows a list of teachers that starts on the active ones and copies it into TempPCla for the
 * signature sheet. Showing the dialog runs the selection. Printing rebuilds the table from
 * wwProfesTable and only then launches the report, which needs the finished copy.
 */
#include "staff/TRelacionClaustralesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QToolButton>

#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::staff {

using data::CompareOp;
using data::Condition;
using data::TableDataset;

namespace {

using tav::core::u;

}  // namespace

// ---- Claustrales ----

TRelacionClaustralesForm::TRelacionClaustralesForm(common::ContextoPrincipal& principal,
                                                   QWidget* parent)
    : TListadoProfesores(principal, parent, QStringLiteral("RelacionClaustralesForm"),
                         u("Relación de Claustrales"), Curso::Casilla) {
  Situacion->setCurrentText(QStringLiteral("Activo"));
  BotonImprimir->setText(QStringLiteral("Hoja de Firmas"));
  wwProfesDBGrid->setColumns({Columna("NOMBRE", 40, QStringLiteral("NOMBRE")),
                              Columna("ALTA_BAJA", 1, QStringLiteral("Alta~Baja")),
                              Columna("PROFACTUAL", 5, QStringLiteral("Curso~Actual"))});
  Pie->setText(kNoModificable);
  resize(640, 560);
  Iniciado = true;
}

void TRelacionClaustralesForm::showEvent(QShowEvent* e) {
  TListadoProfesores::showEvent(e);
  // Qt marks as spontaneous a show event that comes from the window system, as when a minimised
  // window is restored. Skipping those keeps the selection from running again when the program has
  // not asked to show the dialog.
  if (!e->spontaneous()) ui::guarded(this, [this] { seleccionar(); });
}

void TRelacionClaustralesForm::BotonImprimirClick() {
  SinRejilla([this] {
    auto tabla = RecreaTabla(Principal.Bases,
                             {QStringLiteral("TempPCla"),
                              Campos(QStringLiteral(
                                  "CLAVE C4, NOMBRE C45, DNI C12, NRP1 C20, NRP2 C20, SEXO C1")),
                              {QStringLiteral("NOMBRE"), QStringLiteral("CLAVE")}});
    // These six names repeat the fields of the table created above, so a field added there is
    // filled only if it is added here too.
    const QStringList copiar{QStringLiteral("CLAVE"), QStringLiteral("NOMBRE"),
                             QStringLiteral("DNI"),   QStringLiteral("NRP1"),
                             QStringLiteral("NRP2"),  QStringLiteral("SEXO")};
    CopiaProfesores(*tabla, [&](dbf::Record& fila) { CopiaCampos(*wwProfesTable, fila, copiar); });
  });
  Principal.Servicios().LanzarInforme(QStringLiteral("CLAUSTRA.TLP"));
}

}  // namespace tav::staff
