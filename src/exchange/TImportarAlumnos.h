#pragma once
// "Importar Grupos y divisiones de alumnos": reads back what the group organiser left in the
// exchange tables (subjects, teachers, pupils' groups and divisions, plan hours), after showing
// what will change and offering a backup.
#include <QDialog>

class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::exchange {

class TImportarAlumnos : public QDialog {
  Q_OBJECT
 public:
  explicit TImportarAlumnos(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  QPushButton *BOK, *BCancelar, *fcShapeBtn1;
  void BOKClick();
  void fcShapeBtn1Click();

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::exchange
