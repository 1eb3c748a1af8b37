#pragma once
// "FALTAS: Periodo a Eliminar": the days whose absences the attendance forms delete. The result
// goes to PeriodoDesde, PeriodoHasta and PeriodoCancelado of the shared context; the caller
// reads them once the dialog has closed.
#include <QDialog>

#include "staff/FaltasPersonal.h"

class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::staff {

class TQuitarPeriodoForm : public QDialog {
  Q_OBJECT
 public:
  TQuitarPeriodoForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // "Aceptar": with a right interval, the two dates handed over and the dialog accepted.
  void BotonAceptarClick();

  // Every way out but "Aceptar" leaves PeriodoCancelado set.
  void done(int resultado) override;

  common::ContextoPrincipal& Principal;
  FechasPeriodo Fechas;
  QPushButton *BotonAceptar, *BotonCancelar;
};

}  // namespace tav::staff
