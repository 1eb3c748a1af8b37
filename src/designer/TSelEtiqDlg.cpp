/*
 * Builds the pupil label's selection dialog and exchanges its values with a SeleccionInforme. The
 * group controls come from EleccionGrupo and the record number is its own; the caller loads with
 * PonerSeleccion and reads back with TomarSeleccion, as OK only closes the dialog.
 */
#include "TSelEtiqDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "EleccionGrupo.h"
#include "ui/Forms.h"

namespace tav::designer {

TSelEtiqDlg::TSelEtiqDlg(const common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("SelEtiqDlg"));
  setWindowTitle(QStringLiteral("Imprimir"));
  ui::centreOnOpener(this);  // over the list, as the report cards' selection
  auto* forma = new QFormLayout;
  eleccion_ = new EleccionGrupo(principal, this, forma);
  TurnoEdit = eleccion_->Turno;
  NivelCombo = eleccion_->Nivel;
  CursoEdit = eleccion_->Curso;
  GrupoEdit = eleccion_->Grupo;
  NExpEdit = new QLineEdit(this);
  NExpEdit->setObjectName(QStringLiteral("NExpEdit"));
  NExpEdit->setMaxLength(10);
  forma->addRow(QStringLiteral("Nº de Expediente"), NExpEdit);
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* caja = new QVBoxLayout(this);
  caja->addLayout(forma);
  caja->addWidget(botones);
}

// The level is set before the course and group, which depend on it.
void TSelEtiqDlg::PonerSeleccion(const SeleccionInforme& s) {
  TurnoEdit->setText(s.Turno);
  NivelCombo->setCurrentText(s.Nivel);
  CursoEdit->setCurrentText(s.Curso);
  GrupoEdit->setCurrentText(s.Grupo);
  NExpEdit->setText(s.Expediente);
}

void TSelEtiqDlg::TomarSeleccion(SeleccionInforme& s) const {
  s.Turno = TextoCortado(TurnoEdit->text(), 10);
  s.Nivel = TextoCortado(NivelCombo->currentText(), 10);
  s.Curso = TextoCortado(CursoEdit->currentText(), 10);
  s.Grupo = TextoCortado(GrupoEdit->currentText(), 10);
  s.Expediente = TextoCortado(NExpEdit->text(), 10);
  // This dialog has no boxes for these, so criteria left in the same selection by the report
  // cards' dialog would go on applying unseen. The evaluation and chart values are not touched.
  s.Apellido1.clear();
  s.Apellido2.clear();
  s.Nombre.clear();
}

}  // namespace tav::designer
