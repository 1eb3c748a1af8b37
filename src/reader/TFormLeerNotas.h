#pragma once
// "Leer notas": the evaluation the grades read go under, and the date written with them.
#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace tav::reader {

class TDM;

class TFormLeerNotas : public QDialog {
  Q_OBJECT
 public:
  TFormLeerNotas(TDM& dm, QWidget* owner);

  QComboBox* CBEval;
  QDateEdit* DateTimePicker1;
  QPushButton *BOK, *BCancelar;

  // What OK took: the evaluation (up to 3 characters) and the date.
  QString Evaluacion;
  QDate Fecha;

  void BOKClick();
};

}  // namespace tav::reader
