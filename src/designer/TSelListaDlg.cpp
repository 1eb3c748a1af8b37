/*
 * Builds the dialog that chooses a listing's order and limits, and returns them as a
 * SeleccionListado. The order decides which controls are enabled: the from and to boxes, or the
 * shift, level, course and group. OK goes through accept, which closes the dialog only when the
 * selection reports no error.
 */
#include "TSelListaDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "EleccionGrupo.h"
#include "ui/MessageBox.h"

namespace tav::designer {

TSelListaDlg::TSelListaDlg(const common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("SelListaDlg"));
  setWindowTitle(QStringLiteral("Listar"));
  auto* forma = new QFormLayout;
  auto hazCaja = [&](const char* nombre) {
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(nombre));
    return c;
  };
  auto hazEdit = [&](const char* nombre) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(nombre));
    return e;
  };
  Indice = hazCaja("Indice");
  // The position of each item is used as SeleccionListado's Orden and compared with its constants,
  // so the two must keep the same order.
  Indice->addItems({QStringLiteral("DNI"), QStringLiteral("Expediente"),
                    QStringLiteral("Nombre del alumno"), QStringLiteral("Cursos y grupos")});
  DesdeEdit = hazEdit("DesdeEdit");
  HastaEdit = hazEdit("HastaEdit");
  forma->addRow(QStringLiteral("Orden del listado"), Indice);
  forma->addRow(QStringLiteral("Desde:"), DesdeEdit);
  forma->addRow(QStringLiteral("Hasta:"), HastaEdit);
  eleccion_ = new EleccionGrupo(principal, this, forma);
  TurnoEdit = eleccion_->Turno;
  NivelCombo = eleccion_->Nivel;
  CursoEdit = eleccion_->Curso;
  GrupoEdit = eleccion_->Grupo;
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  botones->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  botones->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* caja = new QVBoxLayout(this);
  caja->addLayout(forma);
  caja->addWidget(botones);
  connect(Indice, &QComboBox::currentIndexChanged, this, [this] { IndiceChange(); });
  Indice->setCurrentIndex(SeleccionListado::PorNombre);
  // setCurrentIndex signals only a real change, so this call sets the enabled state in every case.
  // It needs the group controls to exist already.
  IndiceChange();
}

void TSelListaDlg::IndiceChange() {
  const bool grupos = Indice->currentIndex() == SeleccionListado::PorGrupos;
  DesdeEdit->setEnabled(!grupos);
  HastaEdit->setEnabled(!grupos);
  TurnoEdit->setEnabled(grupos);
  NivelCombo->setEnabled(grupos);
  if (grupos) {
    // Whether course and group are enabled is left to eleccion_ here; in the other orders both are
    // simply disabled.
    eleccion_->NivelComboChange();
  } else {
    CursoEdit->setEnabled(false);
    GrupoEdit->setEnabled(false);
  }
}

// Disabled boxes are read too, so Orden tells which values matter. Spaces go before the cut: "
// 12345678901" gives "1234567890", not "12345678".
SeleccionListado TSelListaDlg::Seleccion() const {
  SeleccionListado s;
  s.Orden = Indice->currentIndex();
  s.Desde = DesdeEdit->text().trimmed();
  s.Hasta = HastaEdit->text().trimmed();
  s.Turno = TurnoEdit->text().trimmed().left(10);
  s.Nivel = NivelCombo->currentText().trimmed().left(10);
  s.Curso = CursoEdit->currentText().trimmed().left(10);
  s.Grupo = GrupoEdit->currentText().trimmed().left(10);
  return s;
}

// QDialog::accept is virtual, so the OK button's connection arrives here. On an error the dialog
// stays open with what was typed.
void TSelListaDlg::accept() {
  const QString error = Seleccion().Error();
  if (!error.isEmpty()) {
    ui::warning(this, error);
    return;
  }
  QDialog::accept();
}

}  // namespace tav::designer
