#pragma once
// "FALTAS: Periodo a Eliminar": the days whose absences the attendance forms delete. The result
// goes to Desde, Hasta and Cancelado of the caller's PeriodoFaltas, which the caller reads once
// the dialog has closed.
#include <QDialog>

#include "staff/FaltasPersonal.h"

class QPushButton;

namespace tav::staff {

class TQuitarPeriodoForm : public QDialog {
  Q_OBJECT
 public:
  TQuitarPeriodoForm(PeriodoFaltas& periodo, QWidget* parent = nullptr);

  // "Aceptar": with a right interval, the two dates handed over and the dialog accepted.
  void BotonAceptarClick();

  // Every way out but "Aceptar" leaves Periodo.Cancelado set.
  void done(int resultado) override;

  PeriodoFaltas& Periodo;
  FechasPeriodo Fechas;
  QPushButton *BotonAceptar, *BotonCancelar;
};

}  // namespace tav::staff
