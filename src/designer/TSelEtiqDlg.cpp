#include "TSelEtiqDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "EleccionGrupo.h"

namespace tav::designer {

TSelEtiqDlg::TSelEtiqDlg(const common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("SelEtiqDlg"));
  setWindowTitle(QStringLiteral("Imprimir"));
  auto* forma = new QFormLayout;
  TurnoEdit = new QLineEdit(this);
  TurnoEdit->setObjectName(QStringLiteral("TurnoEdit"));
  TurnoEdit->setMaxLength(10);
  NivelCombo = new QComboBox(this);
  NivelCombo->setObjectName(QStringLiteral("NivelCombo"));
  NivelCombo->setEditable(true);
  CursoEdit = new QComboBox(this);
  CursoEdit->setObjectName(QStringLiteral("CursoEdit"));
  CursoEdit->setEditable(true);
  GrupoEdit = new QComboBox(this);
  GrupoEdit->setObjectName(QStringLiteral("GrupoEdit"));
  GrupoEdit->setEditable(true);
  NExpEdit = new QLineEdit(this);
  NExpEdit->setObjectName(QStringLiteral("NExpEdit"));
  NExpEdit->setMaxLength(10);
  forma->addRow(QStringLiteral("Turno"), TurnoEdit);
  forma->addRow(QStringLiteral("Nivel"), NivelCombo);
  forma->addRow(QStringLiteral("Curso"), CursoEdit);
  forma->addRow(QStringLiteral("Grupo"), GrupoEdit);
  forma->addRow(QStringLiteral("Nº de Expediente"), NExpEdit);
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* caja = new QVBoxLayout(this);
  caja->addLayout(forma);
  caja->addWidget(botones);
  eleccion_ = new EleccionGrupo(principal, TurnoEdit, NivelCombo, CursoEdit, GrupoEdit, this);
}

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
  s.Apellido1.clear();
  s.Apellido2.clear();
  s.Nombre.clear();
}

}  // namespace tav::designer
