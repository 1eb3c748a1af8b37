/*
 * Asks for the interval of days whose absences are to be removed and hands the two dates to the
 * caller's PeriodoFaltas, which must outlive the dialog.
 */
#include "staff/TQuitarPeriodoForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "ui/DbDateEdit.h"
#include "ui/Guard.h"

namespace tav::staff {

TQuitarPeriodoForm::TQuitarPeriodoForm(PeriodoFaltas& periodo, QWidget* parent)
    : QDialog(parent), Periodo(periodo) {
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
  // With a wrong interval the dialog stays open and Periodo is unchanged.
  if (!IntervaloCorrecto(this, Fechas)) return;
  Periodo.Desde = Fechas.Desde->date();
  Periodo.Hasta = Fechas.Hasta->date();
  // Just the dates and this flag are written; the other fields keep what the caller had. The flag
  // is cleared before accept, whose call to done leaves it alone.
  Periodo.Cancelado = false;
  accept();
}

// Cancel, Escape and closing the window arrive here with a result other than Accepted, so the
// caller can rely on Cancelado.
void TQuitarPeriodoForm::done(int resultado) {
  if (resultado != QDialog::Accepted) Periodo.Cancelado = true;
  QDialog::done(resultado);
}

}  // namespace tav::staff
