#pragma once
// "Leer notas": the evaluation the grades read go under, the date written with them, and the
// class of sheets printed without their whole group (CabeceraNotas.h), whose lines go only into
// the pupils of that class.
#include <QDate>
#include <QDialog>

#include "TDM.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace tav::data {
class Databases;
}

namespace tav::reader {

class SeleccionGrupo;

class TFormLeerNotas : public QDialog {
  Q_OBJECT
 public:
  TFormLeerNotas(TDM& dm, const data::Databases& bases, QWidget* owner);

  QComboBox* CBEval;
  QDateEdit* DateTimePicker1;
  QLineEdit* EditTurno;
  QComboBox *CBNiveles, *CBCurso, *CBGrupo;
  QPushButton *BOK, *BCancelar;
  SeleccionGrupo* Seleccion;

  // What OK took: the evaluation (up to 3 characters), the date and the class (empty level:
  // none named).
  QString Evaluacion;
  QDate Fecha;
  SheetSelection Clase;

  void BOKClick();
};

}  // namespace tav::reader
