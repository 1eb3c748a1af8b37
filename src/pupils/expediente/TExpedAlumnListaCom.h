#pragma once
// "Expedientes de Alumnos": the chooser of the record-book variant. "Emitir" opens the form of
// the variant chosen ("Genéricos", "Cantabria", "Madrid"; nothing without a choice) over the
// chooser, which passes on its own level: a user with read-only rights gets a read-only form.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

class TExpedAlumnListaCom : public QDialog {
  Q_OBJECT
 public:
  explicit TExpedAlumnListaCom(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  void EmitirClick();

  common::ContextoPrincipal& Principal;
  QComboBox* ComboBoxTipo;
  QPushButton* BotonEmitir;
  QPushButton* BotonSalir;
};

}  // namespace tav::pupils
