#pragma once
// "Exportar datos ": writes the exchange tables the group organiser and the timetable generator
// work on into the user's workstation folder.
#include <QDialog>

class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::exchange {

class TExportarDatos : public QDialog {
  Q_OBJECT
 public:
  explicit TExportarDatos(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  QPushButton *BOK, *BCancelar;
  void BOKClick();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::exchange
