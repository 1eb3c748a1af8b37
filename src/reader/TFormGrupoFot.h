#pragma once
// "Grupo de las fotos": the group of the photo page being read and the number of its first pupil,
// which the page cannot tell (no marks can be recognised on a colour or grey picture).
#include <QDialog>

#include "LecturaPaginas.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tav::data {
class Databases;
}

namespace tav::reader {

class SeleccionGrupo;
class TDM;

class TFormGrupoFot : public QDialog {
  Q_OBJECT
 public:
  // Shows the group of the page read before (the data module's selection), so that a run of
  // sheets of one group needs only the first pupil's number changed.
  TFormGrupoFot(TDM& dm, const data::Databases& bases, QWidget* owner);

  QPlainTextEdit* Memo1;
  QLineEdit* EditTurno;
  QComboBox *CBNiveles, *CBCurso, *CBGrupo;
  QLineEdit* EditPrimerAlumno;
  QPushButton *BOK, *BCancelar;
  SeleccionGrupo* Seleccion;

  // What OK took.
  GrupoFotos Eleccion;

  // Refuses a first-pupil number that is not a whole number (the dialog stays open).
  void BOKClick();
};

}  // namespace tav::reader
