#pragma once
// "Copiar Plan de Estudios": adds the subjects of one level-course and option to another
// level-course and option (CopiarPlanEstudios). Every box is a drop-down list: the levels of
// NIVELES, the courses of the chosen level, the options "A" to "J".
#include <QDialog>

namespace tav::common {
class ContextoPrincipal;
}
class QButtonGroup;
class QComboBox;
class QPushButton;

namespace tav::setup {

class TCopiarPlanesEstudiosForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCopiarPlanesEstudiosForm(common::ContextoPrincipal& principal,
                                     QWidget* parent = nullptr);

  // OK: with every box filled, the copy, then the form closes; otherwise "Datos incompletos".
  void BitBtn1Click();

  QComboBox* NivelOrigen;
  QComboBox* CursoOrigen;
  QComboBox* ModalidadOrigen;
  QButtonGroup* Copiar;  // 0 "todas las asignaturas", 1 "sólo comunes", 2 "sólo optativas"
  QComboBox* NivelDestino;
  QComboBox* CursoDestino;
  QComboBox* ModalidadDestino;
  QPushButton* BotonAceptar;  // OK
  QPushButton* BotonCerrar;

 private:
  void LlenarCursos(QComboBox* nivel, QComboBox* curso);

  common::ContextoPrincipal& Principal;
};

}  // namespace tav::setup
