#pragma once
// "Nuevo Curso": asks for the data folder of a new school year. The box EditCarpeta takes the
// folder the list stands on whenever the dialog is activated or the list moves; the user may
// then type a folder that does not exist yet. "&OK" accepts, "&Cancelar" or closing does not.
#include <QDialog>

namespace tav::common {
class ContextoPrincipal;
}
class QLabel;
class QLineEdit;
class QPushButton;

namespace tav::shell {

class SelectorCarpetas;

class TNuevoCurso : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 9100;

  explicit TNuevoCurso(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  // The folder typed (a stored Windows path).
  QString carpeta() const;

  SelectorCarpetas* ListaDirectorios;  // with the drive selector ListaUnidades
  QLineEdit* EditCarpeta;
  QPushButton* BotonCrear;
  QPushButton* BotonCerrar;
  QPushButton* BotonAyuda;

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::shell
