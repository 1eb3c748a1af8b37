#include "staff/TQuitarPeriodoForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "common/ContextoPrincipal.h"
#include "ui/DbDateEdit.h"
#include "ui/Guard.h"

namespace tav::staff {

TQuitarPeriodoForm::TQuitarPeriodoForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("QuitarPeriodoForm"));
  setWindowTitle(QStringLiteral("FALTAS: Periodo a Eliminar"));
  auto* rejilla = new QGridLayout(this);
  Fechas = CreaFechasPeriodo(this, rejilla, 0);
  BotonAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
  BotonAceptar->setObjectName(QStringLiteral("BotonAceptar"));
  BotonAceptar->setDefault(true);
  BotonCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  BotonCancelar->setObjectName(QStringLiteral("BotonCancelar"));
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BotonAceptar);
  botones->addWidget(BotonCancelar);
  rejilla->addLayout(botones, 1, 0, 1, 4);
  ui::connectGuarded(BotonAceptar, &QPushButton::clicked, this,
                     &TQuitarPeriodoForm::BotonAceptarClick);
  connect(BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TQuitarPeriodoForm::BotonAceptarClick() {
  if (!IntervaloCorrecto(this, Fechas)) return;
  Principal.PeriodoDesde = Fechas.Desde->date();
  Principal.PeriodoHasta = Fechas.Hasta->date();
  Principal.PeriodoCancelado = false;
  accept();
}

void TQuitarPeriodoForm::done(int resultado) {
  if (resultado != QDialog::Accepted) Principal.PeriodoCancelado = true;
  QDialog::done(resultado);
}

}  // namespace tav::staff
