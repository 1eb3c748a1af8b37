#pragma once
// "Comunicar con Generador de Grupos": hands the pupils of one course to the outside group
// generator in a ".dtg" file and takes back the groups and subject divisions it formed.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tav::common {
class ContextoPrincipal;
}

namespace tav::exchange {

class TComGenGrup : public QDialog {
  Q_OBJECT
 public:
  explicit TComGenGrup(common::ContextoPrincipal& principal, QWidget* parent = nullptr);

  QRadioButton *RGExportar, *RGImportar;
  QLineEdit *EdTurno, *EdAno;
  QComboBox *EdNivel, *EdCurso;
  QPushButton *BDestino, *BOrigen, *BOK, *BSalir, *BAyuda;
  QLabel *LabDestino, *LabOrigen;

  void BOKClick();
  void exportar();
  void importar();

 private:
  void RGAccionClick();
  void OcultaTodo();
  void EdNivelChange();
  void BDestinoClick();
  void BOrigenClick();

  common::ContextoPrincipal& Principal;
  QList<QWidget*> deExportar_, deImportar_;
};

}  // namespace tav::exchange
