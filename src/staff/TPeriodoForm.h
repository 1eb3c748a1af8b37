#pragma once
// "FALTAS: Periodo a Incluir": the days and the particulars of an absence that the attendance
// forms write on each day of a period. The result goes to the caller's PeriodoFaltas, which the
// caller reads once the dialog has closed.
#include <QDialog>

#include "staff/FaltasPersonal.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tav::staff {

class TPeriodoForm : public QDialog {
  Q_OBJECT
 public:
  TPeriodoForm(PeriodoFaltas& periodo, QWidget* parent = nullptr);

  // "Aceptar": a wrong interval is shown and the dialog stays; a justified absence without a
  // cause is refused (kFaltaSinCausa); otherwise every field is handed over and the dialog
  // accepted.
  void BotonAceptarClick();
  // After a click on "JUSTIFICADAS", "HUELGA" or "SUSTITUCIÓN": "Docum. Justificativo" can be
  // ticked only for a justified absence (its tick is left as it is).
  void MarcaClick();

  // Every way out but "Aceptar" leaves Periodo.Cancelado set.
  void done(int resultado) override;

  PeriodoFaltas& Periodo;
  FechasPeriodo Fechas;
  QCheckBox *JustificadasCheckBox, *JustificanteCheckBox, *HuelgaCheckBox, *SustituidoCheckBox;
  QComboBox* wwCausaDBComboBox;  // an empty first entry clears the cause
  QLineEdit *SustitucionEdit, *ObservacionesEdit;
  QPushButton *BotonAceptar, *BotonCancelar;
};

}  // namespace tav::staff
