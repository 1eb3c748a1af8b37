#pragma once
// "Listados y Certificaciones. Preinscripción": the certificates of reserved place and six
// listings of the applications of one shift-level-course, optionally of one school of origin.
// "&Elaborar" fills the scratch tables TempPrei (the applications) and TempPre0 (the choices) of
// the workstation folder and runs the kind's template.
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::pupils {

class TListadosInscripcionForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int ContextoAyuda = 60500;
  explicit TListadosInscripcionForm(common::ContextoPrincipal& principal,
                                    QWidget* parent = nullptr);

  void FormCreate();
  void ComboBoxNivelesChange();
  void BotonElaborarClick();

  QGroupBox* Tipo;
  QButtonGroup* TipoBotones;
  QLineEdit* TurnoEdit;
  QComboBox* ComboBoxNiveles;
  QComboBox* CursoBoxEdit;
  QComboBox* ComboBoxColegios;
  QPushButton* BotonElaborar;
  QPushButton* BotonCerrar;

 private:
  common::ContextoPrincipal& Principal;
};

}  // namespace tav::pupils
