#pragma once
// "Buscar Alumno/a": the small dialog in which the user types a pupil's surnames and name. It
// does not search: "&Buscar" leaves the three texts, exactly as typed, in the hand-over fields of
// the shared context (Apellido1Buscado, Apellido2Buscado, NombreBuscado) and the calling form
// moves its own cursor on them (PosicionarPorNombre). "&Cancelar" leaves those fields as they
// were; "&Limpiar" empties the edits and keeps the dialog open.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

class TBuscaNomAlumnoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TBuscaNomAlumnoForm(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void OKBtnClick();
  void BotonLimpiarClick();

  common::ContextoPrincipal& Principal;
  QLineEdit* Apellido1Edit;
  QLineEdit* Apellido2Edit;
  QLineEdit* NombreEdit;
  QPushButton* OKBtn;
  QPushButton* BotonCancelar;
  QPushButton* BotonLimpiar;
};

}  // namespace tav::pupils
